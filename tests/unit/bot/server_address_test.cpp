// The bot's --server argument.
#include <gtest/gtest.h>

#include "bot/bot_client.h"

namespace {

using Tazmerin::Bot::ParseServerAddress;

// Checks that ParseServerAddress splits a host and port text into its two parts and gives no value
// for malformed text.
TEST(ServerAddress, SplitsAtTheLastColon)
{
    const auto address = ParseServerAddress("game.example:7777");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->Host, "game.example");
    EXPECT_EQ(address->Port, 7777);
    EXPECT_EQ(ParseServerAddress("127.0.0.1:65535")->Port, 65535);
}

class MalformedServerAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedServerAddress, IsRefused) { EXPECT_FALSE(ParseServerAddress(GetParam()).has_value()) << GetParam(); }

// Ports run from 1 to 65535, so 0 and 65536 sit just outside. The whole port text must be digits:
// a trailing letter, a sign or a leading space is refused.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedServerAddress,
                         ::testing::Values("localhost", "localhost:", ":7777", "localhost:0", "localhost:65536",
                                           "localhost:77a", "localhost:-1", "localhost: 77"));

} // namespace
