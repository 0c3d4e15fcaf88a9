// Script lines become steps, or errors that name their line; nothing of a bad script runs.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/script/script.h"
#include "support/temp_dir.h"

namespace Tazmerin::Engine {
namespace {

using Kind = ScriptStep::Kind;

// Feeds script text to the parser and compares the outcome with expected steps or error messages.
// Good lines are parsed alone and must equal the step built by this helper, which is why its line
// is 1. Bad lines are wrapped in valid ones and must give one error at the right place. Further
// tests cover line counting, several errors at once and reading from a file.
ScriptStep Step(Kind kind, std::string text = {}, double seconds = 0, Key key = {}, int exitCode = 0)
{
    ScriptStep step;
    step.kind = kind;
    step.line = 1;
    step.text = std::move(text);
    step.seconds = seconds;
    step.key = key;
    step.exitCode = exitCode;
    return step;
}

struct GoodLine {
    const char* line;
    ScriptStep step;
};

class ScriptGoodLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScriptGoodLine, BecomesItsStep)
{
    const Script script = ParseScript(GetParam().line);
    // The message is built only when the assertion fails, so front() is not called on an empty
    // error list.
    ASSERT_TRUE(script.Ok()) << script.Describe(script.errors.front());
    ASSERT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(script.steps.front(), GetParam().step);
}

// Text after the step name is one argument, inner spaces included, while blanks and a carriage
// return around the line are dropped. A bare quit means exit code 0.
INSTANTIATE_TEST_SUITE_P(Steps, ScriptGoodLine, ::testing::Values(
    GoodLine{"wait 1.5", Step(Kind::Wait, {}, 1.5)},
    GoodLine{"wait 0", Step(Kind::Wait, {}, 0)},
    GoodLine{"  wait\t2  \r", Step(Kind::Wait, {}, 2)},
    GoodLine{"click PlayButton", Step(Kind::Click, "PlayButton")},
    GoodLine{"click Menu/Panel/Play Button", Step(Kind::Click, "Menu/Panel/Play Button")},
    GoodLine{"press RadialLetter 0", Step(Kind::Press, "RadialLetter 0")},
    GoodLine{"move Wheel/Letter 2", Step(Kind::Move, "Wheel/Letter 2")},
    GoodLine{"release", Step(Kind::Release)},
    GoodLine{"type merhaba dünya", Step(Kind::Type, "merhaba dünya")},
    GoodLine{"type Çığ İş", Step(Kind::Type, "Çığ İş")},
    GoodLine{"key Return", Step(Kind::Key, {}, 0, Key::Return)},
    GoodLine{"key KeypadEnter", Step(Kind::Key, {}, 0, Key::KeypadEnter)},
    GoodLine{"key Semicolon", Step(Kind::Key, {}, 0, Key::Semicolon)},
    GoodLine{"screenshot /tmp/shot one.png", Step(Kind::Screenshot, "/tmp/shot one.png")},
    GoodLine{"quit", Step(Kind::Quit)},
    GoodLine{"quit 3", Step(Kind::Quit, {}, 0, {}, 3)}));

struct BadLine {
    const char* line;
    const char* messagePart;
};

class ScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, IsAnErrorOnItsLine)
{
    // The bad line sits third, after a step and a blank line, so blank lines must be counted too.
    // The valid quit after it must not add a second error.
    const Script script = ParseScript(std::string("wait 1\n\n") + GetParam().line + "\nquit", "smoke.txt");
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors.front().line, 3);
    const std::string described = script.Describe(script.errors.front());
    // rfind with position 0 matches only at the start, which makes this a prefix check.
    EXPECT_EQ(described.rfind("smoke.txt:3: ", 0), 0u) << described;
    EXPECT_NE(described.find(GetParam().messagePart), std::string::npos) << described;
}

// Step and key names are case-sensitive, and a number must use up the whole argument: "1 2" is
// refused, not read as 1. The bytes C3 28 are malformed because C3 needs a continuation byte after
// it, which 28 is not.
INSTANTIATE_TEST_SUITE_P(Errors, ScriptBadLine, ::testing::Values(
    BadLine{"jump 3", "unknown step 'jump'"},
    BadLine{"Wait 1", "unknown step 'Wait'"},
    BadLine{"wait", "wait needs a number"},
    BadLine{"wait soon", "'soon'"},
    BadLine{"wait -1", "'-1'"},
    BadLine{"wait 1 2", "'1 2'"},
    BadLine{"wait nan", "'nan'"},
    BadLine{"click", "click needs a node"},
    BadLine{"press", "press needs a node"},
    BadLine{"move", "move needs a node"},
    BadLine{"release now", "release takes nothing"},
    BadLine{"type", "type needs a text"},
    BadLine{"type \xC3\x28", "UTF-8"},
    BadLine{"key Enter", "unknown key 'Enter'"},
    BadLine{"key return", "unknown key 'return'"},
    BadLine{"key", "unknown key ''"},
    BadLine{"screenshot", "needs a file"},
    BadLine{"quit now", "'now'"},
    BadLine{"quit 256", "'256'"},
    BadLine{"quit -1", "'-1'"}));

TEST(Script, SkipsCommentsAndBlankLinesAndKeepsLineNumbers)
{
    const Script script = ParseScript("# smoke test\n\n   \nwait 0.5\n  # indented comment\nclick A\r\nquit 0\n");
    ASSERT_TRUE(script.Ok());
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].line, 4);
    EXPECT_EQ(script.steps[1].line, 6);
    EXPECT_EQ(script.steps[1].text, "A");
    EXPECT_EQ(script.steps[2].line, 7);
}

TEST(Script, ReportsEveryBadLine)
{
    const Script script = ParseScript("bogus\nwait 1\nkey Nope\n");
    ASSERT_EQ(script.errors.size(), 2u);
    EXPECT_EQ(script.errors[0].line, 1);
    EXPECT_EQ(script.errors[1].line, 3);
    EXPECT_FALSE(script.Ok());
}

TEST(Script, LoadsAFileAndRefusesAMissingOne)
{
    Tazmerin::Testing::TempDir directory;
    const auto file = directory.Path() / "steps.txt";
    Tazmerin::Testing::TempDir::Write(file, "wait 1\nquit 2\n");
    const Script loaded = LoadScript(file);
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.source, file.string());
    EXPECT_EQ(loaded.steps.size(), 2u);

    // The second path exists but is a directory, so checking for existence alone would not be
    // enough.
    for (const auto& bad : {directory.Path() / "missing.txt", directory.Path()}) {
        const Script missing = LoadScript(bad);
        ASSERT_EQ(missing.errors.size(), 1u);
        EXPECT_EQ(missing.Describe(missing.errors.front()), bad.string() + ": cannot read the script file");
    }
}

} // namespace
} // namespace Tazmerin::Engine
