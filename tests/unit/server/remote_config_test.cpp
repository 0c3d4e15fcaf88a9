// What the HTTP listener serves and how the server's log writes lines.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <regex>

#include "server/http_listener.h"
#include "server/server_log.h"

namespace {

using namespace Tazmerin::Server;

// Checks three parts of the server without any network: the JSON built from ServerSettings, the
// stamped and cleaned log lines, and the folding of repeated lines into a count. The log tests
// give ServerLog a callback that appends to a vector, so finished lines can be examined in memory.
// RepeatedLines writes through such a log and takes the time as an argument, so a ten-second
// window passes without waiting.
TEST(RemoteConfig, HoldsExactlyTheFourKeysClientsRead)
{
    ServerSettings settings;
    settings.ShowInfo = true;
    settings.InfoMessageTr = "Bakım çalışması";
    settings.InfoMessageEn = "Maintenance";
    settings.Maintenance = true;
    // Comparing whole objects makes an extra or missing key fail just as a wrong value does.
    EXPECT_EQ(RemoteConfigJson(settings), (nlohmann::json{{"show_info", true},
                                                          {"info_message_tr", "Bakım çalışması"},
                                                          {"info_message_en", "Maintenance"},
                                                          {"is_server_closed", true}}));
    EXPECT_EQ(RemoteConfigJson(ServerSettings{}), (nlohmann::json{{"show_info", false},
                                                                  {"info_message_tr", ""},
                                                                  {"info_message_en", ""},
                                                                  {"is_server_closed", false}}));
    // The key appears only when it is passed: the comparison above, without the second argument,
    // leaves no room for server_key.
    EXPECT_EQ(RemoteConfigJson(ServerSettings{}, "ab12").at("server_key"), "ab12");
}

TEST(ServerLog, StampsEachLineWithTheUtcTimeAndLevel)
{
    std::vector<std::string> lines;
    // The callback gets a string_view, so the text is copied into a string before it is kept.
    ServerLog log([&](std::string_view line) { lines.emplace_back(line); });
    log.Info("connection 1: accepted");
    log.Error("network error");
    ASSERT_EQ(lines.size(), 2u);
    // INFO is followed by two spaces and ERROR by one, so the messages start in the same column.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z INFO  connection 1: accepted)")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\S+ ERROR network error)"))) << lines[1];
}

TEST(ServerLog, OutsideTextCannotBreakALine)
{
    // Newline, carriage return, ESC and DEL become one '?' each. The "[31m" after ESC is plain
    // text and stays.
    EXPECT_EQ(ServerLog::Printable("/a\nb\r\x1b[31m\x7f"), "/a?b??[31m?");
    // Letters of several UTF-8 bytes must pass whole, so bytes above 0x7f cannot simply be
    // replaced.
    EXPECT_EQ(ServerLog::Printable("/çalışma"), "/çalışma");
}

TEST(ServerLog, DirectionMarksAndC1ControlsCannotDisguiseAName)
{
    // "Ali" then RIGHT-TO-LEFT OVERRIDE, a C1 control (U+0085), the Arabic letter mark and
    // the isolates: each one shown as '?', everything else kept.
    EXPECT_EQ(ServerLog::Printable("Ali\u202Egnp.exe"), "Ali?gnp.exe");
    EXPECT_EQ(ServerLog::Printable("a\u0085b\u061Cc\u2066d\u2069e\u200Ff"), "a?b?c?d?e?f");
    // The dash U+2014 lies close to the marks replaced above, yet it is kept: the filter picks
    // characters, not a whole block.
    EXPECT_EQ(ServerLog::Printable("Gökçe \u2014 ok"), "Gökçe \u2014 ok");
}

class RepeatedLinesTest : public ::testing::Test {
protected:
    std::vector<std::string> lines;
    ServerLog log{[this](std::string_view line) { lines.emplace_back(line); }};
    RepeatedLines repeated{log, std::chrono::seconds(10)};
    const std::chrono::steady_clock::time_point start{std::chrono::seconds(100)};
};

TEST_F(RepeatedLinesTest, AFloodOfOneLineIsWrittenOnceAndCountedAfterTheWindow)
{
    for (int i = 0; i < 4900; ++i) {
        repeated.Write(ServerLog::Level::Error, "network error 0: cut short", start + std::chrono::milliseconds(i));
    }
    repeated.Write(ServerLog::Level::Error, "another cause", start + std::chrono::seconds(1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("network error 0: cut short"), std::string::npos);

    repeated.Flush(start + std::chrono::seconds(10));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("network error 0: cut short ... and 4899 more like it in the last 10 s"), std::string::npos)
        << lines[2];
    // The other kind had no repeats: nothing more about it; a new window starts with a line.
    repeated.Flush(start + std::chrono::seconds(11));
    EXPECT_EQ(lines.size(), 3u);
    repeated.Write(ServerLog::Level::Error, "network error 0: cut short", start + std::chrono::seconds(12));
    EXPECT_EQ(lines.size(), 4u);
}

// A line that names something new each time (a made-up account name) cannot be folded:
// beyond 64 kinds at once the rest are counted in one line, so the log grows by a bounded
// amount however many there are.
TEST_F(RepeatedLinesTest, LinesThatDifferEachTimeAreBoundedAndCounted)
{
    for (int i = 0; i < 5000; ++i) {
        repeated.Write(ServerLog::Level::Info, "sign-in to \"Rnd" + std::to_string(i) + "\" refused",
                       start + std::chrono::milliseconds(i));
    }
    EXPECT_EQ(lines.size(), 64u);
    repeated.Flush(start + std::chrono::seconds(15));
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_NE(lines.back().find("... and 4936 more lines, each of another kind, in the last 10 s"), std::string::npos)
        << lines.back();
}

} // namespace
