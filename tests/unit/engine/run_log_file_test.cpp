// The client's log file keeps the last two runs and stays small.
#include "engine/services/run_log_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/temp_dir.h"

namespace Tazmerin::Engine {
namespace {

using Tazmerin::Testing::TempDir;

// Each pass of the loop is one run: its RunLogFile is destroyed at the end of the pass, and the
// next one moves client.log aside. After three passes, "third" is in client.log, "second" in
// client.log.1 and "first" is gone.
TEST(RunLogFile, KeepsThisRunAndThePreviousOneOnly)
{
    TempDir folder;
    const auto logs = folder / "state" / "tazmerin";
    for (const char* run : {"first", "second", "third"}) {
        RunLogFile file(logs);
        ASSERT_TRUE(file.IsOpen()) << file.Error();
        file.Write(LogLevel::Info, std::string(run) + " run");
        file.Write(LogLevel::Error, "a fault");
    }
    EXPECT_EQ(TempDir::Entries(logs), (std::vector<std::string>{"client.log", "client.log.1"}));
    const std::string last = TempDir::Read(logs / "client.log");
    const std::string before = TempDir::Read(logs / "client.log.1");
    EXPECT_NE(last.find(" third run\n"), std::string::npos) << last;
    EXPECT_NE(last.find(" error: a fault\n"), std::string::npos) << last;
    EXPECT_NE(before.find(" second run\n"), std::string::npos) << before;
    EXPECT_EQ((last + before).find("first"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((logs / "client.log").c_str(), &info), 0);
    // The mask 0077 covers the group and other bits: mode 0600 gives 0, while 0644 would leave 044
    // and fail.
    EXPECT_EQ(info.st_mode & 0077, 0u) << "the player's log is theirs alone";
}

TEST(RunLogFile, StopsAtItsCapWithALineSayingSo)
{
    TempDir folder;
    // Even without any prefix the 50 lines come to 390 bytes (10 of 7 and 40 of 8), so a cap of
    // 200 is sure to be hit.
    RunLogFile file(folder.Path(), 200);
    for (int i = 0; i < 50; ++i) {
        file.Write(LogLevel::Info, "line " + std::to_string(i));
    }
    const std::string text = TempDir::Read(folder / "client.log");
    // The extra 100 bytes leave room for the closing notice, which may go past the cap.
    EXPECT_LE(text.size(), 200u + 100u);
    EXPECT_NE(text.find("reached its size limit"), std::string::npos) << text;
    EXPECT_EQ(text.find("line 49"), std::string::npos);
}

TEST(RunLogFile, AFolderThatCannotBeMadeLeavesItClosedWithTheReason)
{
    TempDir folder;
    // A plain file in the path's way makes creating the folder fail whatever rights the test runs
    // with.
    TempDir::Write(folder / "taken", "a file where the folder would go");
    RunLogFile file(folder / "taken" / "tazmerin");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NE(file.Error().find("taken"), std::string::npos) << file.Error();
    file.Write(LogLevel::Info, "goes nowhere, harmlessly");
}

TEST(RunLogFile, TheScopedSinkWritesEveryLogLineToTheFile)
{
    TempDir folder;
    RunLogFile file(folder.Path());
    {
        // The inner block ends the redirection while `file` is still open, so the line logged
        // afterwards is absent because the sink was removed, not because the file was closed.
        ScopedLogToFile toFile(file);
        Log::Info("connected");
        Log::Error("Disconnected from server.");
    }
    Log::Info("after the scope: not in the file");
    const std::string text = TempDir::Read(folder / "client.log");
    EXPECT_NE(text.find(" connected\n"), std::string::npos);
    EXPECT_NE(text.find(" error: Disconnected from server.\n"), std::string::npos);
    EXPECT_EQ(text.find("after the scope"), std::string::npos);
}

} // namespace
} // namespace Tazmerin::Engine
