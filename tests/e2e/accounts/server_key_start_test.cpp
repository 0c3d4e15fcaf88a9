// The server's identity key at start: a new server makes one and says so; a server whose
// database holds accounts but whose key is gone refuses to start (its players' clients remember
// the old key) unless told --new-server-key; a kept key is read back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/running_server.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin;
using Testing::ChildProcess;
using Testing::ProgramRun;
using Testing::RunningServer;

class ServerKeyAtStart : public ::testing::Test {
protected:
    // A server that ran on the database and registered one player, then stopped.
    void SetUp() override
    {
        RunningServer server(std::vector<std::string>{}, database);
        firstKey = server.serverKey;
        EXPECT_NE(server.process->Stderr().find("generated a new server key in " + keyFile.string()), std::string::npos)
            << server.process->Stderr();
        std::ofstream(passwordFile) << "correct horse battery\n";
        const ProgramRun registered = Testing::RunBot({"--server", server.Address(), "--key", Testing::kServerKey,
                                                       "--user", "Gökçe", "--password-file", passwordFile, "register"});
        ASSERT_EQ(registered.exitCode, 0) << registered.out << registered.err;
        server.RequestStop();
        ASSERT_EQ(server.WaitForExit(), 0);
    }

    Testing::TempDir kept;
    std::string database = kept / "accounts.db";
    std::filesystem::path keyFile = kept.Path() / "server.key";
    std::string passwordFile = kept / "password";
    std::string firstKey;
};

TEST_F(ServerKeyAtStart, AKeptKeyIsReadBack)
{
    RunningServer again(std::vector<std::string>{}, database);
    EXPECT_EQ(again.serverKey, firstKey);
    EXPECT_EQ(again.process->Stderr().find("generated a new server key"), std::string::npos)
        << again.process->Stderr();
}

TEST_F(ServerKeyAtStart, AMissingKeyBesideAccountsStopsTheStartUntilANewOneIsAskedFor)
{
    std::filesystem::remove(keyFile);
    ChildProcess refused({TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--key", Testing::kServerKey,
                          "--db", database});
    const auto exitCode = refused.Wait(Testing::kProcessExitLimit);
    ASSERT_TRUE(exitCode.has_value()) << "the server kept running";
    EXPECT_EQ(*exitCode, 1);
    EXPECT_EQ(refused.Stdout().find("listening"), std::string::npos) << refused.Stdout();
    EXPECT_NE(refused.Stderr().find("the server key file " + keyFile.string() + " is missing"), std::string::npos)
        << refused.Stderr();
    EXPECT_NE(refused.Stderr().find("--new-server-key"), std::string::npos) << refused.Stderr();
    EXPECT_FALSE(std::filesystem::exists(keyFile));

    RunningServer renewed(std::vector<std::string>{"--new-server-key"}, database);
    EXPECT_NE(renewed.serverKey, firstKey);
    EXPECT_NE(renewed.process->Stderr().find("generated a new server key in " + keyFile.string()), std::string::npos)
        << renewed.process->Stderr();
    // The accounts are still there: the player signs in under the new key.
    const ProgramRun signedIn = Testing::RunBot({"--server", renewed.Address(), "--key", Testing::kServerKey,
                                                 "--user", "Gökçe", "--password-file", passwordFile, "login"});
    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.out << signedIn.err;
}

} // namespace
