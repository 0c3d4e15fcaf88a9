// GET /status and /metrics of the built server while `tazmerin-bot play` plays a match against
// the server's bots, and after it: what an operator's monitoring sees.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <regex>

#include "support/child_process.h"
#include "support/running_server.h"

namespace {

using namespace std::chrono_literals;
using Tazmerin::Testing::ChildProcess;
using Tazmerin::Testing::RunningServer;

// The value of an unlabelled sample, or -1 when the metric is missing.
double Sample(const std::string& metrics, const std::string& name)
{
    const std::regex line("(^|\\n)" + name + " ([0-9.e+-]+)\\n");
    std::smatch match;
    return std::regex_search(metrics, match, line) ? std::stod(match[2]) : -1;
}

TEST(StatusAndMetrics, ShowTheMatchWhileItRunsAndCountItAfterwards)
{
    setenv("TAZMERIN_BOT_PASSWORD", "status-secret", 1);
    RunningServer server({"--countdown", "1", "--turn-seconds", "2", "--bots", "3"});
    ChildProcess player(server.BotCommand({"--user", "Watched", "play", "--speed", "2"}));
    unsetenv("TAZMERIN_BOT_PASSWORD");
    httplib::Client http("127.0.0.1", server.httpPort);

    // The first turn line: the match is under way.
    std::optional<std::string> line;
    while ((line = player.ReadLine(30s)) && line->rfind("turn ", 0) != 0) {
    }
    ASSERT_TRUE(line) << "no turn; stderr:\n" << player.Stderr();
    const auto status = http.Get("/status");
    ASSERT_TRUE(status);
    ASSERT_EQ(status->status, 200) << status->body;
    EXPECT_EQ(status->get_header_value("Content-Type"), "application/json");
    std::cout << "GET /status during the match: " << status->body;
    const auto running = nlohmann::json::parse(status->body);
    EXPECT_EQ(running.at("version"), "0.99");
    EXPECT_EQ(running.at("players"), 1) << "the bot program; the server's bots are no connections";
    EXPECT_EQ(running.at("rooms"), 1);
    EXPECT_EQ(running.at("matches_running"), 1);
    EXPECT_GE(running.at("uptime_seconds").get<long long>(), 0);
    EXPECT_GE(running.at("last_tick_age_ms").get<long long>(), 0);

    const auto during = http.Get("/metrics");
    ASSERT_TRUE(during);
    EXPECT_EQ(during->status, 200);
    EXPECT_EQ(during->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
    std::cout << "GET /metrics during the match:\n" << during->body;
    EXPECT_EQ(Sample(during->body, "tazmerin_matches_running"), 1);
    EXPECT_EQ(Sample(during->body, "tazmerin_matches_started_total"), 1);
    EXPECT_EQ(Sample(during->body, "tazmerin_connections"), 1);
    EXPECT_EQ(Sample(during->body, "tazmerin_players_signed_in"), 1);
    // The bot signs in first and registers the name when that fails: one failure, one sign-in.
    EXPECT_EQ(Sample(during->body, "tazmerin_sign_in_failures_total"), 1);
    EXPECT_EQ(Sample(during->body, "tazmerin_sign_ins_total"), 1);
    EXPECT_EQ(Sample(during->body, "tazmerin_password_queue_length"), 0);
    EXPECT_EQ(Sample(during->body, "tazmerin_bad_messages_total"), 0);
    EXPECT_EQ(Sample(during->body, "tazmerin_bad_datagrams_total"), 0);

    ASSERT_EQ(player.Wait(50s), std::optional<int>(0)) << player.Stderr();
    const auto after = http.Get("/metrics");
    ASSERT_TRUE(after);
    EXPECT_EQ(Sample(after->body, "tazmerin_matches_running"), 0);
    EXPECT_EQ(Sample(after->body, "tazmerin_matches_ended_total"), 1);
    // The player had turns of its own: its words were timed.
    EXPECT_GE(Sample(after->body, "tazmerin_turn_message_seconds_count"), 1);
    EXPECT_NE(after->body.find("tazmerin_turn_message_seconds_bucket{le=\"+Inf\"}"), std::string::npos);
}

} // namespace
