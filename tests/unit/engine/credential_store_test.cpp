/*
 * Checks that secrets put in the encrypted file store come back after a restart, stay unreadable
 * on disk and absent from the log, and that damage, a lost key or a failed write is reported
 * without ending the run. The fixture gives each test its own folder, and a restart is played by
 * opening a second store on the same two files, so whatever that one returns was read from disk.
 * The last two tests cover the choice of store: the encrypted file when no Secret Service answers,
 * and a wrapper that puts off opening until a secret is wanted.
 */
#include "engine/services/credential_store.h"
#include "engine/services/encrypted_file_credential_store.h"
#include "engine/services/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Tazmerin::Engine {
namespace {

using Tazmerin::Testing::TempDir;
namespace fs = std::filesystem;

constexpr auto kPrivate = fs::perms::owner_read | fs::perms::owner_write;
// The last two letters take more than one byte in UTF-8, so the round trip covers more than ASCII.
const std::string kSecret = "correct-horse-battery-staple-Çğ";

class EncryptedCredentials : public ::testing::Test {
protected:
    fs::path SecretsFile() const { return _directory / "data" / "credentials.sealed"; }
    fs::path KeyFile() const { return _directory / "data" / "credentials.key"; }
    // Each call builds a new store that shares nothing with earlier ones but the files.
    EncryptedFileCredentialStore Open() const { return {SecretsFile(), KeyFile()}; }
    std::vector<std::string> DataEntries() const { return TempDir::Entries(SecretsFile().parent_path()); }

    // The store is gone when this returns, leaving only the files. A failed ASSERT leaves this
    // helper alone; the calling test goes on.
    void StoreSecret() const
    {
        auto store = Open();
        ASSERT_TRUE(store.Set("Password", kSecret));
        ASSERT_TRUE(store.Set("DevicePassword", "1a2b3c4d-5e6f-7a"));
    }

    TempDir _directory;
};

TEST_F(EncryptedCredentials, SecretsSurviveARestartInPrivateFiles)
{
    StoreSecret();
    auto restarted = Open();
    EXPECT_EQ(restarted.Get("Password"), kSecret);
    EXPECT_EQ(restarted.Get("DevicePassword"), "1a2b3c4d-5e6f-7a");
    EXPECT_FALSE(restarted.Has("Username"));
    EXPECT_EQ(fs::status(SecretsFile()).permissions(), kPrivate);
    EXPECT_EQ(fs::status(KeyFile()).permissions(), kPrivate);
    EXPECT_EQ(fs::file_size(KeyFile()), 32u);
}

TEST_F(EncryptedCredentials, TheFileNeverHoldsTheSecretOrItsName)
{
    // Capturing starts before the first write, so messages from storing the secret are searched
    // too.
    ScopedLogCapture log;
    StoreSecret();
    const std::string sealed = TempDir::Read(SecretsFile());
    EXPECT_EQ(sealed.find(kSecret), std::string::npos);
    EXPECT_EQ(sealed.find("correct-horse"), std::string::npos);
    EXPECT_EQ(sealed.find("Password"), std::string::npos);
    EXPECT_EQ(TempDir::Read(KeyFile()).find("correct"), std::string::npos);
    // Each write seals with a fresh nonce: the same secrets never give the same bytes twice.
    auto store = Open();
    store.Set("Password", kSecret);
    EXPECT_NE(TempDir::Read(SecretsFile()), sealed);
    EXPECT_EQ(log.Text().find("correct-horse"), std::string::npos);
}

TEST_F(EncryptedCredentials, DeletionSurvivesARestart)
{
    StoreSecret();
    EXPECT_TRUE(Open().Delete("Password"));
    auto restarted = Open();
    EXPECT_FALSE(restarted.Has("Password"));
    EXPECT_TRUE(restarted.Has("DevicePassword"));
    // Deleting a name that was never stored counts as success.
    EXPECT_TRUE(restarted.Delete("NeverStored"));
}

TEST_F(EncryptedCredentials, AnAlteredFileReadsAsEmptyAndIsKeptAside)
{
    StoreSecret();
    std::string sealed = TempDir::Read(SecretsFile());
    // One flipped bit in the middle leaves the length as it was, so the damage has to be found
    // from the content.
    sealed[sealed.size() / 2] = static_cast<char>(sealed[sealed.size() / 2] ^ 0x01);
    TempDir::Write(SecretsFile(), sealed);

    ScopedLogCapture log;
    auto store = Open();
    EXPECT_FALSE(store.Has("Password"));
    EXPECT_TRUE(log.HasError("damaged or was altered"));
    const auto entries = DataEntries();
    // The size is asserted first because the lines below index the list. They expect the key
    // before the sealed file, as in alphabetical order.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "credentials.key");
    EXPECT_TRUE(entries[1].starts_with("credentials.sealed.unreadable-")) << entries[1];
    // The file kept aside holds the same bytes as the altered one; setting it aside changes
    // nothing in it.
    EXPECT_EQ(TempDir::Read(SecretsFile().parent_path() / entries[1]), sealed);

    EXPECT_TRUE(store.Set("Password", "new"));
    EXPECT_EQ(Open().Get("Password"), "new");
}

TEST_F(EncryptedCredentials, ALostKeyReadsAsEmptyAndKeepsTheFileAside)
{
    StoreSecret();
    fs::remove(KeyFile());
    ScopedLogCapture log;
    auto store = Open();
    EXPECT_FALSE(store.Has("Password"));
    EXPECT_TRUE(log.HasError("key is missing or damaged"));
    EXPECT_FALSE(fs::exists(SecretsFile()));
    // The old key is gone, so this write needs a new one, and the reopened store below can read
    // the secret only if that key was saved too.
    EXPECT_TRUE(store.Set("Password", "again"));
    EXPECT_EQ(Open().Get("Password"), "again");
}

TEST_F(EncryptedCredentials, LoosePermissionsAreTightened)
{
    StoreSecret();
    // This replaces the whole mode, giving 0644. The secret must still be readable, with the mode
    // back at 0600 afterwards.
    fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    ScopedLogCapture log;
    EXPECT_EQ(Open().Get("Password"), kSecret);
    EXPECT_TRUE(log.HasError("readable by other users"));
    EXPECT_EQ(fs::status(KeyFile()).permissions(), kPrivate);
}

TEST_F(EncryptedCredentials, AFailedWriteKeepsTheSecretForThisRun)
{
    // A plain file in the folder's place means that neither the key nor the sealed file can be
    // created under it.
    TempDir::Write(_directory / "data", "a file where the data folder should be");
    ScopedLogCapture log;
    auto store = Open();
    EXPECT_FALSE(store.Set("Password", kSecret));
    EXPECT_TRUE(log.HasError("Credential key not created"));
    // False from Set means not saved to disk; this same store still hands the secret out from
    // memory.
    EXPECT_EQ(store.Get("Password"), kSecret);
}

TEST_F(EncryptedCredentials, TextThatIsNotUtf8IsRefused)
{
    auto store = Open();
    // The bytes FF and FE never occur in UTF-8. Unlike after a failed write, nothing is kept in
    // memory either.
    EXPECT_FALSE(store.Set("Password", "\xff\xfe"));
    EXPECT_FALSE(store.Has("Password"));
}

// Without a reachable Secret Service the store is the encrypted file, never plain text.
TEST(CredentialStoreChoice, WithoutASecretServiceUsesTheEncryptedFile)
{
    // The bus address set below names a socket in this new folder that nothing has created, so no
    // Secret Service can be reached through it.
    TempDir directory;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (directory / "no-bus").string()).c_str(), 1);
    ::unsetenv("DISPLAY");
    const AppDirectories directories{directory / "config", directory / "data", directory / "state", directory / "cache",
                                     directory / "pictures"};
    {
        // The inner block destroys this store before the next one opens, so the secret read after
        // it comes from the file.
        auto store = OpenCredentialStore(directories, std::chrono::milliseconds(500));
        EXPECT_EQ(store->Kind(), "encrypted file");
        EXPECT_TRUE(store->Set("Password", kSecret));
    }
    EXPECT_EQ(OpenCredentialStore(directories, std::chrono::milliseconds(500))->Get("Password"), kSecret);
    EXPECT_TRUE(fs::exists(EncryptedFileCredentialStore::DefaultSecretsFile(directories)));
    EXPECT_EQ(TempDir::Read(EncryptedFileCredentialStore::DefaultSecretsFile(directories)).find(kSecret),
              std::string::npos);
}

TEST(CredentialStoreChoice, AStoreOpenedOnFirstUseOpensOnceWhenASecretIsFirstWanted)
{
    int opened = 0;
    auto store = OpenCredentialStoreOnFirstUse([&opened] {
        ++opened;
        return std::make_unique<MemoryCredentialStore>();
    });
    EXPECT_EQ(opened, 0);
    // A lookup that finds nothing still opens the store, which raises the count from 0 to 1.
    EXPECT_EQ(store->Get("Password"), std::nullopt);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(store->Set("Password", kSecret));
    EXPECT_EQ(store->Get("Password"), kSecret);
    EXPECT_EQ(store->Kind(), "memory");
    EXPECT_TRUE(store->Delete("Password"));
    EXPECT_FALSE(store->Has("Password"));
    // Still 1 after every kind of call. A second opening would also have shown as a lost secret,
    // since each would start with a new, empty memory store.
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace Tazmerin::Engine
