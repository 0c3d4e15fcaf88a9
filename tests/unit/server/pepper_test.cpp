// Where the password pepper comes from, and the hasher built on it: a generated pepper is
// private and kept, a missing one never replaces the one the accounts were hashed with, and the
// stored hash depends on the pepper.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "server/accounts/password_hasher.h"
#include "server/accounts/pepper.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Server;
using Tazmerin::Testing::TempDir;

std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

class PepperTest : public ::testing::Test {
protected:
    // A value set here is used ahead of the default pepper file, so one inherited from the shell
    // or left by an earlier test would keep the generating and throwing paths from being reached.
    PepperTest() { unsetenv(kPepperVariable); }
    ~PepperTest() override { unsetenv(kPepperVariable); }

    std::vector<unsigned char> Load(const std::string& file, bool hasAccounts)
    {
        return LoadPepper(file, database, hasAccounts, log);
    }

    TempDir folder;
    std::string database = folder / "accounts.db";
    std::string lines;
    // The callback appends to `lines` through `this`, so `lines` is declared first: it is built
    // before the log and outlives it.
    ServerLog log{[this](std::string_view line) { lines += std::string(line) + "\n"; }};
};

TEST_F(PepperTest, AGeneratedPepperIsPrivateKeptAndNeverLogged)
{
    const auto first = Load("", false);
    EXPECT_EQ(first.size(), 64u); // 32 random bytes in hex
    struct stat info{};
    ASSERT_EQ(stat(DefaultPepperPath(database).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(lines.find("generated a new password pepper"), std::string::npos);
    // The pepper is itself hex text, so a plain search would find it in the log.
    EXPECT_EQ(lines.find(Text(first)), std::string::npos);

    // With accounts present a missing pepper throws, so this succeeds only by reading what the
    // first call stored.
    EXPECT_EQ(Load("", true), first);
}

TEST_F(PepperTest, AMissingPepperIsNeverReplacedWhileAccountsExist)
{
    EXPECT_THROW(Load("", true), PepperError);
    // Opening for reading creates nothing, so a failed open shows that the refused load left no
    // file behind.
    std::ifstream absent(DefaultPepperPath(database));
    EXPECT_FALSE(absent.good());
}

TEST_F(PepperTest, AFileOrTheEnvironmentComesFirst)
{
    setenv(kPepperVariable, "from-the-environment-0123456789", 1);
    EXPECT_EQ(Text(Load("", true)), "from-the-environment-0123456789");
    const std::string file = folder / "my-pepper";
    std::ofstream(file) << "a pepper from a file, long enough\n";
    // The variable is still set, so the named file wins over it, and its final newline is not part
    // of the pepper.
    EXPECT_EQ(Text(Load(file, true)), "a pepper from a file, long enough");

    std::ofstream(file) << "short\n";
    // A named file that is too short or absent is an error, with no falling back to the variable,
    // which is still valid here.
    EXPECT_THROW(Load(file, true), PepperError);
    EXPECT_THROW(Load(folder / "nowhere", true), PepperError);
}

TEST(PasswordHasher, ChecksTheDigestAndDependsOnThePepper)
{
    const std::string digest = "5f4dcc3b5aa765d61d8327deb882cf99";
    const PasswordHasher hasher(std::vector<unsigned char>(32, 1));
    const PasswordHasher otherPepper(std::vector<unsigned char>(32, 2));
    const std::string stored = hasher.Hash(digest);

    // Searching backwards from position 0 can only match at the start, making this a prefix test.
    EXPECT_EQ(stored.rfind("$argon2id$v=19$m=19456,t=2,", 0), 0u) << stored;
    EXPECT_EQ(stored.find(digest), std::string::npos);
    EXPECT_NE(hasher.Hash(digest), stored); // a fresh salt each time
    EXPECT_EQ(hasher.Verify(stored, digest), PasswordHasher::Check::Match);
    EXPECT_EQ(hasher.Verify(stored, "0c9669ec677a29edba9daea8a68227df"), PasswordHasher::Check::Mismatch);
    EXPECT_EQ(otherPepper.Verify(stored, digest), PasswordHasher::Check::Mismatch);
    EXPECT_EQ(hasher.Verify("not a hash", digest), PasswordHasher::Check::Mismatch);
}

} // namespace
