// The server's start-up checks of its database: one it cannot use stops it with a message that
// names the file and the cause, and a non-zero exit, before it reports itself listening. File
// modes do not bind the superuser, so a test run as root starts the server as the unprivileged
// user "nobody" where the mode of a file is what it checks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The unprivileged account the server runs as when the tests run as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// The command that starts the server on `database`, as "nobody" when this process is root.
std::vector<std::string> ServerCommand(const std::string& database)
{
    std::vector<std::string> command;
    if (::geteuid() == 0) {
        command = {kSetpriv, "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNoGroup),
                   "--clear-groups", "--"};
    }
    command.insert(command.end(), {TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--db", database});
    return command;
}

// How a started server ended, once it has.
Start Finish(ChildProcess& server)
{
    Start start;
    start.exitCode = server.Wait(Tazmerin::Testing::kProcessExitLimit);
    start.out = server.Stdout();
    start.err = server.Stderr();
    return start;
}

Start StartOn(const std::string& database)
{
    ChildProcess server({TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--db", database});
    return Finish(server);
}

// Gives the folder and everything in it to the user the server runs as (nothing to do when
// that is this process's own user).
void HandOver(const std::filesystem::path& folder)
{
    if (::geteuid() != 0) {
        return;
    }
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNoGroup), 0) << folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNoGroup), 0) << entry.path();
    }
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
    // Said once, not wrapped in itself.
    EXPECT_EQ(start.err.find(database), start.err.rfind(database)) << start.err;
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
    EXPECT_EQ(start.err.find(database), start.err.rfind(database)) << start.err;
}

// The same database starts the server while it is writable, so that the refusal below comes
// from its mode and not from the user it runs as.
TEST(StartupChecks, AReadOnlyDatabaseStopsTheStart)
{
    if (::geteuid() == 0) {
        ASSERT_EQ(::access(kSetpriv, X_OK), 0) << kSetpriv << " (util-linux) runs the server as an unprivileged user";
    }
    TempDir folder;
    const std::string database = folder / "accounts.db";
    MakeDatabase(database);
    HandOver(folder.Path());
    {
        ChildProcess writable(ServerCommand(database));
        const auto keyLine = writable.ReadLine(Tazmerin::Testing::kProcessStartLimit);
        ASSERT_TRUE(keyLine.has_value()) << writable.Stderr();
        const auto listening = writable.ReadLine(Tazmerin::Testing::kProcessStartLimit);
        ASSERT_TRUE(listening.has_value()) << writable.Stderr();
        ASSERT_EQ(listening->rfind("listening", 0), 0u) << *listening;
        writable.Signal(SIGTERM);
        ASSERT_EQ(writable.Wait(Tazmerin::Testing::kProcessExitLimit), 0) << writable.Stderr();
    }

    ASSERT_EQ(::chmod(database.c_str(), 0400), 0);
    ChildProcess readOnly(ServerCommand(database));
    ExpectRefusedStart(Finish(readOnly), database, "read-only");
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

// A well-formed pepper that is not the database's would fail every correct password: the
// start is refused, and the message names the database and the pepper file.
TEST(StartupChecks, APepperThatIsNotTheDatabasesStopsTheStart)
{
    TempDir folder;
    const std::string database = folder / "accounts.db";
    MakeDatabase(database);
    const std::string otherPepper = folder / "other-pepper";
    std::ofstream(otherPepper) << std::string(64, 'a') << "\n";
    ::chmod(otherPepper.c_str(), 0600);
    ChildProcess wrong({TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--db", database, "--pepper-file",
                        otherPepper});
    const Start start = Finish(wrong);
    ExpectRefusedStart(start, database, "check values differ");
    EXPECT_NE(start.err.find(otherPepper), std::string::npos) << start.err;

    // Its own pepper, beside it, still starts it.
    RunningServer right(std::vector<std::string>{}, database);
    right.RequestStop();
    EXPECT_EQ(right.WaitForExit(), 0);
}

// A database emptied to 0 bytes beside the pepper of its lost accounts is not taken for a new
// one, unless the operator says to start afresh.
TEST(StartupChecks, AnEmptyDatabaseBesideAnOldPepperStartsOnlyWhenToldToStartAfresh)
{
    TempDir folder;
    const std::string database = folder / "accounts.db";
    MakeDatabase(database);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::remove(database + suffix);
    }
    std::filesystem::resize_file(database, 0);
    ExpectRefusedStart(StartOn(database), database, "is empty (0 bytes)");
    EXPECT_EQ(std::filesystem::file_size(database), 0u);

    RunningServer afresh(std::vector<std::string>{"--fresh-database"}, database);
    afresh.RequestStop();
    EXPECT_EQ(afresh.WaitForExit(), 0);
    EXPECT_GT(std::filesystem::file_size(database), 0u);
}

} // namespace
