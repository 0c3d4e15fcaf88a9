// The server's start-up checks of its database: one it cannot use stops it with a message that
// names the file and the cause, and a non-zero exit, before it reports itself listening.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/running_server.h"
#include "support/temp_dir.h"

namespace {

using Tazmerin::Testing::ChildProcess;
using Tazmerin::Testing::RunningServer;
using Tazmerin::Testing::TempDir;

struct Start {
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

Start StartOn(const std::string& database)
{
    ChildProcess server({TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--db", database});
    Start start;
    start.exitCode = server.Wait(Tazmerin::Testing::kProcessExitLimit);
    start.out = server.Stdout();
    start.err = server.Stderr();
    return start;
}

// A database made by a server that ran and stopped.
void MakeDatabase(const std::string& path)
{
    RunningServer server(std::vector<std::string>{}, path);
    server.RequestStop();
    ASSERT_EQ(server.WaitForExit(), 0);
}

void ExpectRefusedStart(const Start& start, const std::string& database, const std::string& cause)
{
    ASSERT_TRUE(start.exitCode.has_value()) << "the server kept running";
    EXPECT_NE(*start.exitCode, 0);
    EXPECT_EQ(start.out.find("listening"), std::string::npos) << start.out;
    EXPECT_NE(start.err.find(database), std::string::npos) << start.err;
    EXPECT_NE(start.err.find(cause), std::string::npos) << start.err;
}

TEST(StartupChecks, AFileThatIsNoDatabaseStopsTheStart)
{
    TempDir folder;
    const std::string database = folder / "accounts.db";
    std::ofstream(database) << std::string(8192, 'x');
    ExpectRefusedStart(StartOn(database), database, "not a database");
}

TEST(StartupChecks, ADamagedDatabaseStopsTheStart)
{
    TempDir folder;
    const std::string database = folder / "accounts.db";
    MakeDatabase(database);
    // The schema's root page (page 1 holds the header; the tables start on page 2) overwritten.
    {
        std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        const std::string junk(4096, '\x5a');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const Start start = StartOn(database);
    ASSERT_TRUE(start.exitCode.has_value());
    EXPECT_NE(*start.exitCode, 0);
    EXPECT_EQ(start.out.find("listening"), std::string::npos) << start.out;
    EXPECT_NE(start.err.find(database), std::string::npos) << start.err;
}

TEST(StartupChecks, AReadOnlyDatabaseStopsTheStart)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file modes do not bind the superuser";
    }
    TempDir folder;
    const std::string database = folder / "accounts.db";
    MakeDatabase(database);
    ::chmod(database.c_str(), 0400);
    ExpectRefusedStart(StartOn(database), database, "read");
}

TEST(StartupChecks, AFolderThatCannotBeCreatedIsNamed)
{
    TempDir folder;
    const std::string blocker = folder / "file";
    std::ofstream(blocker) << "in the way";
    const std::string database = blocker + "/accounts.db";
    const Start start = StartOn(database);
    ASSERT_TRUE(start.exitCode.has_value());
    EXPECT_NE(*start.exitCode, 0);
    EXPECT_NE(start.err.find(blocker + " is not a folder"), std::string::npos) << start.err;
}

} // namespace
