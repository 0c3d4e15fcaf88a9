// The client's command line: what each flag sets, and which lines are refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/client_options.h"

namespace Tazmerin {
namespace {

// Runs the client's command-line parser in memory and checks its three outcomes: no exit code, so
// the game goes on; exit code 0 after help or version; or kExitUsage with an error text. Tests
// hand bare flags to Parse and inspect the Parsed it returns, so they share no state.
struct Parsed {
    std::optional<int> exitCode;
    ClientOptions options;
    std::string out;
    std::string err;
};

Parsed Parse(std::vector<const char*> arguments)
{
    // The parser takes main's argument layout, with the program name first: {"--script",
    // "steps.txt"} is passed as three arguments.
    arguments.insert(arguments.begin(), "tazmerin");
    Parsed parsed;
    std::ostringstream out, err;
    parsed.exitCode = ParseClientOptions(static_cast<int>(arguments.size()), arguments.data(), parsed.options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

TEST(ClientOptions, NoFlagsStartTheGameInADefaultWindow)
{
    const Parsed parsed = Parse({});
    EXPECT_FALSE(parsed.exitCode.has_value());
    EXPECT_FALSE(parsed.options.Gallery);
    EXPECT_TRUE(parsed.options.Screenshot.empty());
    EXPECT_TRUE(parsed.options.Script.empty());
    EXPECT_FALSE(parsed.options.AllowOffscreen);
    EXPECT_EQ(parsed.options.WindowWidth, 1280);
    EXPECT_EQ(parsed.options.WindowHeight, 720);
}

TEST(ClientOptions, EveryFlagSetsItsOption)
{
    const Parsed shot = Parse({"--gallery", "--screenshot", "out.png", "--after", "1.5", "--allow-offscreen", "--window", "1600x900"});
    // Stops here with the parser's own error text if the line is refused, since the option checks
    // below would then mean nothing.
    ASSERT_FALSE(shot.exitCode.has_value()) << shot.err;
    EXPECT_TRUE(shot.options.Gallery);
    EXPECT_EQ(shot.options.Screenshot, "out.png");
    EXPECT_DOUBLE_EQ(shot.options.ScreenshotAfter, 1.5);
    EXPECT_TRUE(shot.options.AllowOffscreen);
    EXPECT_EQ(shot.options.WindowWidth, 1600);
    EXPECT_EQ(shot.options.WindowHeight, 900);

    // Needs a parse of its own, because --script and --screenshot on one line are refused.
    const Parsed script = Parse({"--script", "steps.txt"});
    ASSERT_FALSE(script.exitCode.has_value()) << script.err;
    EXPECT_EQ(script.options.Script, "steps.txt");
}

TEST(ClientOptions, HelpAndVersionEndTheRunSuccessfully)
{
    const Parsed help = Parse({"--help"});
    // An empty optional does not equal 0, so this also fails if the run would go on.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("tazmerin 0.99"), std::string::npos);
}

class RefusedCommandLine : public ::testing::TestWithParam<std::vector<const char*>> {};

TEST_P(RefusedCommandLine, IsAUsageError)
{
    const Parsed parsed = Parse(GetParam());
    EXPECT_EQ(parsed.exitCode, kExitUsage);
    EXPECT_FALSE(parsed.err.empty());
}

// Each vector runs as a separate test; the stored pointers stay valid because they point to string
// literals.
INSTANTIATE_TEST_SUITE_P(Lines, RefusedCommandLine, ::testing::Values(
    std::vector<const char*>{"--bogus"},
    std::vector<const char*>{"extra-argument"},
    std::vector<const char*>{"--after", "2"},                                   // without --screenshot
    std::vector<const char*>{"--screenshot", "a.png", "--after", "-1"},
    std::vector<const char*>{"--screenshot", "a.png", "--after", "soon"},
    std::vector<const char*>{"--screenshot", "a.png", "--script", "steps.txt"}, // one or the other
    std::vector<const char*>{"--script"},
    std::vector<const char*>{"--window", "1600"},
    std::vector<const char*>{"--window", "0x900"},
    std::vector<const char*>{"--window", "1600x900x2"}));

} // namespace
} // namespace Tazmerin
