// The server log's least level and its file: lines below the level are dropped, and a log file
// renamed away (as logrotate does) goes on under its name once reopened.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "server/server_log.h"
#include "support/temp_dir.h"

namespace {

using Tazmerin::Server::LogFile;
using Tazmerin::Server::ServerLog;
using Tazmerin::Testing::TempDir;

TEST(ServerLog, LinesBelowTheLeastLevelAreDropped)
{
    std::vector<std::string> lines;
    ServerLog log([&](std::string_view line) { lines.emplace_back(line); }, ServerLog::Level::Info);
    log.Debug("detail");
    log.Info("event");
    log.Error("fault");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" INFO  event"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" ERROR fault"), std::string::npos) << lines[1];

    lines.clear();
    ServerLog verbose([&](std::string_view line) { lines.emplace_back(line); }, ServerLog::Level::Debug);
    verbose.Debug("detail");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" DEBUG detail"), std::string::npos);
}

TEST(ServerLog, LevelsAreReadByName)
{
    EXPECT_EQ(ServerLog::ParseLevel("debug"), ServerLog::Level::Debug);
    EXPECT_EQ(ServerLog::ParseLevel("info"), ServerLog::Level::Info);
    EXPECT_EQ(ServerLog::ParseLevel("error"), ServerLog::Level::Error);
    EXPECT_EQ(ServerLog::ParseLevel("INFO"), std::nullopt);
    EXPECT_EQ(ServerLog::ParseLevel(""), std::nullopt);
}

TEST(LogFile, AppendsAndAfterARenameReopensUnderTheSameName)
{
    TempDir folder;
    const std::string path = folder / "server.log";
    TempDir::Write(path, "an earlier run\n");
    LogFile file(path);
    file.Write("first");
    std::filesystem::rename(path, path + ".1");
    file.Write("second"); // still the renamed file, until reopened
    std::string error;
    ASSERT_TRUE(file.Reopen(error)) << error;
    file.Write("third");

    EXPECT_EQ(TempDir::Read(path + ".1"), "an earlier run\nfirst\nsecond\n");
    EXPECT_EQ(TempDir::Read(path), "third\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0007, 0u) << "the log is not readable by others";
}

TEST(LogFile, AFileThatCannotBeOpenedIsAClearErrorAndAFailedReopenKeepsTheOldOne)
{
    TempDir folder;
    EXPECT_THROW(LogFile((folder / "missing" / "server.log").string()), std::runtime_error);

    const std::string path = folder / "logs" / "server.log";
    std::filesystem::create_directory(folder / "logs");
    LogFile file(path);
    std::filesystem::rename(folder / "logs", folder / "moved");
    std::string error;
    EXPECT_FALSE(file.Reopen(error));
    EXPECT_FALSE(error.empty());
    file.Write("kept");
    EXPECT_EQ(TempDir::Read(folder / "moved" / "server.log"), "kept\n");
}

} // namespace
