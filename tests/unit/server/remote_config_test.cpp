// What the HTTP listener serves and how the server's log writes lines.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

#include "server/http_listener.h"
#include "server/server_log.h"

namespace {

using namespace Tazmerin::Server;

TEST(RemoteConfig, HoldsExactlyTheFourKeysClientsRead)
{
    ServerSettings settings;
    settings.ShowInfo = true;
    settings.InfoMessageTr = "Bakım çalışması";
    settings.InfoMessageEn = "Maintenance";
    settings.Maintenance = true;
    EXPECT_EQ(RemoteConfigJson(settings), (nlohmann::json{{"show_info", true},
                                                          {"info_message_tr", "Bakım çalışması"},
                                                          {"info_message_en", "Maintenance"},
                                                          {"is_server_closed", true}}));
    EXPECT_EQ(RemoteConfigJson(ServerSettings{}), (nlohmann::json{{"show_info", false},
                                                                  {"info_message_tr", ""},
                                                                  {"info_message_en", ""},
                                                                  {"is_server_closed", false}}));
    EXPECT_EQ(RemoteConfigJson(ServerSettings{}, "ab12").at("server_key"), "ab12");
}

TEST(ServerLog, StampsEachLineWithTheUtcTimeAndLevel)
{
    std::vector<std::string> lines;
    ServerLog log([&](std::string_view line) { lines.emplace_back(line); });
    log.Info("connection 1: accepted");
    log.Error("network error");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z INFO  connection 1: accepted)")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\S+ ERROR network error)"))) << lines[1];
}

TEST(ServerLog, OutsideTextCannotBreakALine)
{
    EXPECT_EQ(ServerLog::Printable("/a\nb\r\x1b[31m\x7f"), "/a?b??[31m?");
    EXPECT_EQ(ServerLog::Printable("/çalışma"), "/çalışma");
}

} // namespace
