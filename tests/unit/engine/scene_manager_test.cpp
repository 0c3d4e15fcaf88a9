// Scenes: when loads take effect, async completion, survivors and unknown names.
#include <gtest/gtest.h>

#include "engine/headless/harness.h"
#include "engine/services/log.h"
#include "unit/engine/journal.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;
using Testing::Journal;
using Testing::Recorder;

// Drives a headless harness frame by frame and reads back a journal of component callbacks to see
// when a scene switch happens. Each test starts with Intro loaded and the journal emptied, while
// Intro's Start is still to come in the first frame. Tests then request a load, run frames and
// compare the journal, the active scene name or the nodes that can be found.
class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest()
    {
        for (const char* name : {"Intro", "Menu"}) {
            // The builder runs on a load, after this loop has ended, so it captures name by value;
            // the pointer stays valid because it points at a string literal.
            harness.RegisterScene(name, [this, name](Node& root) {
                root.AddChild(std::string(name) + "Panel").AddComponent<Recorder>(journal, name, false);
            });
        }
        harness.LoadScene("Intro");
        journal.Take();
    }
    SceneManager& scenes() { return harness.App().Scenes(); }

    // Members are destroyed in reverse order, so the harness and its recorders go before the
    // journal they write to.
    Journal journal;
    Harness harness;
};

TEST_F(SceneManagerTest, LoadTakesEffectAtTheEndOfTheFrame)
{
    auto& intro = harness.Get<Recorder>("IntroPanel");
    intro.onUpdate = [this](Recorder&) { scenes().LoadScene("Menu"); };
    intro.onLateUpdate = [this](Recorder&) {
        journal.Add(harness.Find("IntroPanel") ? "intro still here" : "intro gone");
    };
    harness.RunFrames(1);
    // One frame covers Start, the update, the late update and only then the swap: IntroPanel is
    // still found although the load was requested earlier in that frame.
    EXPECT_EQ(journal.Take(), "Intro.Start intro still here Intro.OnDisable Intro.OnDestroy Menu.Awake Menu.OnEnable");
    EXPECT_EQ(scenes().ActiveSceneName(), "Menu");
    EXPECT_EQ(harness.Find("IntroPanel"), nullptr);
    EXPECT_NE(harness.Find("MenuPanel"), nullptr);
}

TEST_F(SceneManagerTest, AsyncLoadCompletesOnALaterFrameAndThenCallsBack)
{
    int callbacks = 0;
    std::string sceneAtCallback;
    harness.RunFrames(1);
    journal.Take();
    // Posting puts the request inside a frame. That frame ends with the load still pending, and
    // the next one completes it.
    harness.App().MainThread().Post([&] {
        scenes().LoadSceneAsync("Menu", [&] {
            ++callbacks;
            sceneAtCallback = scenes().ActiveSceneName();
            journal.Add("loaded");
        });
    });
    harness.RunFrames(1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(scenes().LoadPending());
    EXPECT_EQ(scenes().ActiveSceneName(), "Intro");
    harness.RunFrames(1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(sceneAtCallback, "Menu");
    EXPECT_EQ(journal.Take(), "Intro.OnDisable Intro.OnDestroy Menu.Awake Menu.OnEnable loaded");
    harness.RunFrames(2);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(SceneManagerTest, NewerRequestReplacesAPendingOne)
{
    int callbacks = 0;
    scenes().LoadSceneAsync("Menu", [&] { ++callbacks; });
    scenes().LoadScene("Intro");
    harness.RunFrames(3);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(scenes().ActiveSceneName(), "Intro");
    // Loading the scene that is already active still rebuilds it; its second Start falls in the
    // frame after the swap.
    EXPECT_EQ(journal.Take(), "Intro.Start Intro.OnDisable Intro.OnDestroy Intro.Awake Intro.OnEnable Intro.Start");
}

TEST_F(SceneManagerTest, DontDestroyOnLoadSurvivesAndKeepsRunning)
{
    Node& keeper = harness.SceneRoot().AddChild("Keeper");
    auto& recorder = keeper.AddComponent<Recorder>(journal, "keeper", false);
    int updates = 0;
    recorder.onUpdate = [&](Recorder&) { ++updates; };
    scenes().DontDestroyOnLoad(keeper);
    scenes().LoadScene("Menu");
    harness.RunFrames(2);
    EXPECT_EQ(scenes().ActiveSceneName(), "Menu");
    EXPECT_EQ(harness.Find("Keeper"), &keeper);
    EXPECT_EQ(keeper.Parent(), &harness.App().PersistentRoot());
    // One update in the frame that ends with the swap and one in the frame after it.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(journal.Take().find("keeper.OnDestroy"), std::string::npos);
}

TEST_F(SceneManagerTest, UnknownSceneIsAnErrorThatChangesNothing)
{
    ScopedLogCapture log;
    scenes().LoadScene("Nowhere");
    scenes().LoadSceneAsync("Nowhere", [] { FAIL() << "no callback for an unknown scene"; });
    harness.RunFrames(2);
    EXPECT_TRUE(log.HasError("'Nowhere' is not registered"));
    EXPECT_EQ(scenes().ActiveSceneName(), "Intro");
    EXPECT_NE(harness.Find("IntroPanel"), nullptr);
    EXPECT_THROW(harness.LoadScene("Nowhere"), std::runtime_error);
}

TEST_F(SceneManagerTest, TimeSinceSceneLoadRestartsWithEachLoad)
{
    harness.SetStep(0.25);
    harness.RunFrames(4);
    EXPECT_DOUBLE_EQ(harness.Time().TimeSinceSceneLoad(), 1.0);
    scenes().LoadScene("Menu");
    harness.RunFrames(1);
    // The load lands at the end of this frame, so none of its 0.25 seconds count; the next two
    // frames give 0.5.
    EXPECT_DOUBLE_EQ(harness.Time().TimeSinceSceneLoad(), 0.0);
    harness.RunFrames(2);
    EXPECT_DOUBLE_EQ(harness.Time().TimeSinceSceneLoad(), 0.5);
}

TEST_F(SceneManagerTest, SwitchingInsideAFrameNeedsLoadScene)
{
    ScopedLogCapture log;
    // Starts as true, so the check fails if the posted call never runs.
    bool switched = true;
    harness.App().MainThread().Post([&] { switched = scenes().LoadNow("Menu"); });
    harness.RunFrames(1);
    EXPECT_FALSE(switched);
    EXPECT_EQ(scenes().ActiveSceneName(), "Intro");
}

} // namespace
} // namespace Tazmerin::Engine
