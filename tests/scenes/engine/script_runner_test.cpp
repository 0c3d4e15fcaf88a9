// A script drives the application through the input step like a user: each gesture in frames
// of its own, waits in real seconds, screenshots through the backend, and a bad step stops the
// run with its line and a failing exit code.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/headless/headless_backend.h"
#include "engine/script/script_runner.h"
#include "engine/services/log.h"

namespace Tazmerin::Engine {
namespace {

// Writes what the input shows each frame, as "frame: event".
class InputJournal : public Behaviour {
public:
    // Each entry starts with its frame number, so comparing the whole list checks timing as well
    // as order.
    std::vector<std::string> Lines;

protected:
    // Events that share a frame are written in the order of these checks: pointer first, then
    // keys, then text.
    void Update() override
    {
        const Input& input = App().Input();
        const std::string frame = std::to_string(App().Time().FrameCount()) + ": ";
        if (input.PointerDown()) {
            const Vector2 at = input.PointerPosition();
            Lines.push_back(frame + "down " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        }
        const Vector2 at = input.PointerPosition();
        // The frame of the press is left out because it already has its "down" line, and a pointer
        // held still writes nothing.
        if (input.PointerHeld() && !input.PointerDown() && (at.x != _last.x || at.y != _last.y)) {
            Lines.push_back(frame + "held at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        }
        _last = at;
        if (input.PointerUp()) {
            Lines.push_back(frame + "up");
        }
        // Only these two keys are watched; a script that pressed another would leave no trace in
        // Lines.
        for (Key key : {Key::A, Key::Return}) {
            if (input.KeyDown(key)) {
                Lines.push_back(frame + "key " + std::string(KeyName(key)));
            }
            if (input.KeyUp(key)) {
                Lines.push_back(frame + "release " + std::string(KeyName(key)));
            }
        }
        if (!input.TextTyped().empty()) {
            Lines.push_back(frame + "text " + std::string(input.TextTyped()));
        }
    }

private:
    Vector2 _last;
};

// Takes "pictures" at once, failing with `error` when it is set.
class FakeCapture final : public FrameCapture {
public:
    std::vector<std::string> Files;
    std::string Error;

    // Calls done before returning, so the runner has to accept an answer that arrives inside its
    // own request. An empty Error reports success.
    void CaptureNextFrame(std::filesystem::path file, Done done) override
    {
        Files.push_back(file.string());
        done(Error);
    }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    // The order matters: the runner wraps the backend, and the application is then built on the
    // runner. Left and Right sit 200 to each side of the centre, which gives the 440,360 and
    // 840,360 seen in the journals.
    void Start(std::string_view text, bool withCapture = true)
    {
        Script script = ParseScript(text, "test.txt");
        ASSERT_TRUE(script.Ok());
        runner = std::make_unique<ScriptRunner>(backend, std::move(script), direct, withCapture ? &capture : nullptr);
        app = std::make_unique<Application>(*runner);
        BuildScope scope(*app);
        Node& left = app->SceneRoot().AddChild("Left");
        left.SetSize({100, 50});
        left.SetAnchoredPosition({-200, 0});
        journal = &left.AddComponent<InputJournal>();
        Node& right = app->SceneRoot().AddChild("Right");
        right.SetSize({100, 50});
        right.SetAnchoredPosition({200, 0});
        // Exists but is inactive, so failing scripts can tell this case from a name that matches
        // no node.
        app->SceneRoot().AddChild("Hidden").SetActive(false);
    }

    // Time moves only by these steps of 1/60 s, so waits are repeatable and cost no real delay.
    // The count is an upper limit, as the loop stops once a quit is requested.
    void Frames(int count)
    {
        for (int i = 0; i < count && !app->QuitRequested(); ++i) {
            backend.ManualTime().Advance(1.0 / 60.0);
            app->RunFrame();
        }
    }

    Headless::HeadlessBackend backend;
    DirectScriptInput direct;
    FakeCapture capture;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<Application> app; // goes before the runner it draws through
    // Owned by the Left node inside app; null until Start has run.
    InputJournal* journal = nullptr;
};

TEST_F(ScriptRunnerTest, GesturesTakeFramesOfTheirOwnInScriptOrder)
{
    Start("click Left\nkey Return\ntype ğü\nquit 4\nkey A\n");
    Frames(20);
    // "key A" has no line because the quit before it ends the run.
    EXPECT_EQ(journal->Lines, (std::vector<std::string>{
        "1: down 440,360", "2: up", "3: key Return", "4: release Return", "5: text ğü"}));
    EXPECT_TRUE(app->QuitRequested());
    EXPECT_EQ(app->ExitCode(), 4);
    EXPECT_TRUE(runner->Finished());
    EXPECT_FALSE(runner->Failed());
}

TEST_F(ScriptRunnerTest, APressStaysDownWhileMovesCarryItUntilTheRelease)
{
    Start("press Left\nmove Right\nwait 0.1\nmove Left\nrelease\nkey A\n");
    Frames(20);
    // The pointer rests during the wait, so frames 3 to 9 write nothing; 0.1 s is six of them at
    // 1/60 s.
    EXPECT_EQ(journal->Lines, (std::vector<std::string>{"1: down 440,360", "2: held at 840,360", "10: held at 440,360",
                                                        "11: up", "12: key A", "13: release A"}));
}

TEST_F(ScriptRunnerTest, WaitCountsRealSecondsWhateverTheTimeScale)
{
    Start("wait 1\nkey A\n");
    app->Time().SetTimeScale(0.0f);
    // 55 frames are about 0.92 s, just short of the wait; ten more make about 1.08 s. With the
    // scale at zero, a wait on scaled time would never end.
    Frames(55);
    EXPECT_TRUE(journal->Lines.empty());
    Frames(10);
    ASSERT_FALSE(journal->Lines.empty());
    // The frame number is cut off, leaving the exact frame in which the wait ends open.
    EXPECT_EQ(journal->Lines.front().substr(journal->Lines.front().find(':')), ": key A");
}

TEST_F(ScriptRunnerTest, EndingWithoutQuitLeavesTheClientRunning)
{
    Start("wait 0\nkey A\n");
    Frames(5);
    EXPECT_TRUE(runner->Finished());
    EXPECT_FALSE(app->QuitRequested());
}

// An empty captureError lets screenshots succeed, and withCapture = false gives the runner a null
// capture.
struct FailingCase {
    const char* script;
    const char* message;
    std::string captureError;
    bool withCapture = true;
};

// Uses WithParamInterface because ScriptRunnerTest already derives from ::testing::Test, and
// TestWithParam would bring in a second copy of that base.
class ScriptRunnerFailure : public ScriptRunnerTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(ScriptRunnerFailure, StopsWithTheLineAndAFailingExitCode)
{
    ScopedLogCapture log;
    // Set before any frame runs, since the fake reads it at the moment a screenshot is requested.
    capture.Error = GetParam().captureError;
    Start(GetParam().script, GetParam().withCapture);
    Frames(10);
    EXPECT_TRUE(log.HasError(GetParam().message)) << log.Text();
    EXPECT_TRUE(runner->Failed());
    EXPECT_TRUE(app->QuitRequested());
    // The first case ends in "quit 0", so this also shows that the failure's code stands and the
    // later quit is not carried out.
    EXPECT_EQ(app->ExitCode(), ScriptRunner::kFailureExitCode);
    EXPECT_TRUE(journal->Lines.empty()); // the key after the bad step never came
}

INSTANTIATE_TEST_SUITE_P(Steps, ScriptRunnerFailure, ::testing::Values(
    FailingCase{"wait 0\n# then\nclick Nowhere\nkey A\nquit 0", "test.txt:3: no node 'Nowhere' to click", ""},
    FailingCase{"click Hidden\nkey A", "test.txt:1: node 'Hidden' is inactive", ""},
    FailingCase{"wait 0\nmove Nowhere\nkey A", "test.txt:2: no node 'Nowhere' to move to", ""},
    FailingCase{"press Hidden\nkey A", "test.txt:1: node 'Hidden' is inactive and cannot be pressed", ""},
    FailingCase{"screenshot shot.png\nkey A", "test.txt:1: screenshot failed: disk full", "disk full"},
    FailingCase{"screenshot shot.png\nkey A", "test.txt:1: this backend cannot take screenshots", "", false}));

TEST_F(ScriptRunnerTest, ScreenshotsGoToTheBackendBeforeTheNextStep)
{
    Start("screenshot one.png\nkey A\nscreenshot two.png\nquit 0\n");
    Frames(10);
    EXPECT_EQ(capture.Files, (std::vector<std::string>{"one.png", "two.png"}));
    // The two lines are the press and release of A, so the key between the screenshots was carried
    // out in full.
    EXPECT_EQ(journal->Lines.size(), 2u);
    EXPECT_EQ(app->ExitCode(), 0);
    EXPECT_FALSE(runner->Failed());
}

} // namespace
} // namespace Tazmerin::Engine
