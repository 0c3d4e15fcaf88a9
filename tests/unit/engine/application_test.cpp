// The application: the fixed order of one frame, hooks, quitting, and independent instances.
#include <gtest/gtest.h>

#include "engine/core/template.h"
#include "engine/headless/harness.h"
#include "engine/services/log.h"
#include "unit/engine/journal.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;
using Testing::Journal;
using Testing::Recorder;

class Sequences : public Behaviour {
public:
    explicit Sequences(Journal& journal) : _journal(journal) {}
    // One run marks two points of the frame: the first entry is added after Update, the second
    // after LateUpdate.
    Coroutine TimeThenEndOfFrame()
    {
        co_await NextFrame();
        _journal.Add("coroutine");
        co_await WaitForEndOfFrame();
        _journal.Add("end-of-frame coroutine");
    }

private:
    Journal& _journal;
};

TEST(ApplicationTest, OneFrameRunsItsStepsInTheDocumentedOrder)
{
    Journal journal;
    Harness harness;
    Application& app = harness.App();
    app.Scenes().Register("Next", [&](Node& root) { root.AddChild("New").AddComponent<Recorder>(journal, "scene", false); });

    Node& node = app.SceneRoot().AddChild("Node");
    node.AddComponent<Recorder>(journal, "component");
    auto& sequences = node.AddComponent<Sequences>(journal);
    Node& doomed = app.SceneRoot().AddChild("Doomed");
    // Recorders created with false have no Update or LateUpdate entry in the expected text,
    // although this node lives until the end of the frame.
    doomed.AddComponent<Recorder>(journal, "doomed", false);
    // A first frame gets the setup callbacks over with, and Take empties the journal so that they
    // do not show up in the comparison.
    harness.RunFrames(1);
    journal.Take();

    std::vector<Subscription> hooks;
    for (auto [phase, name] : {std::pair{FramePhase::Input, "input hook"}, {FramePhase::NetworkPoll, "network hook"},
                               {FramePhase::Tweens, "tweens hook"}, {FramePhase::EndOfFrame, "end-of-frame hook"},
                               {FramePhase::PreRender, "pre-render hook"}}) {
        // The name is captured by value because the loop variable is gone by the time the hook
        // runs.
        hooks.push_back(app.AddFrameHook(phase, [&journal, name] { journal.Add(name); }));
    }
    harness.Backend().Queue([&](Input&) { journal.Add("input"); });
    app.MainThread().Post([&] { journal.Add("main-thread work"); });
    // Starting runs the body up to NextFrame at once, which adds nothing; both entries come from
    // the frame run below.
    sequences.StartCoroutine(sequences.TimeThenEndOfFrame());
    // Destroy and LoadScene take effect only at the end of the frame: doomed goes first, then the
    // old scene, and the new scene wakes before the pre-render hook.
    app.Destroy(doomed);
    app.Scenes().LoadScene("Next");
    const int rendersBefore = harness.Backend().RenderCount();
    harness.RunFrames(1);

    EXPECT_EQ(journal.Take(),
              "input input hook main-thread work network hook component.Update coroutine tweens hook "
              "component.LateUpdate end-of-frame coroutine end-of-frame hook doomed.OnDisable doomed.OnDestroy "
              "component.OnDisable component.OnDestroy scene.Awake scene.OnEnable pre-render hook");
    EXPECT_EQ(harness.Backend().RenderCount(), rendersBefore + 1);
}

TEST(ApplicationTest, QuitEndsRunWithItsExitCode)
{
    Harness harness;
    // Quit is called inside the third frame, so Run must return without beginning a fourth and the
    // count stays at 3.
    Subscription hook = harness.App().AddFrameHook(FramePhase::PreRender, [&] {
        if (harness.Time().FrameCount() == 3) {
            harness.App().Quit(4);
        }
    });
    EXPECT_EQ(harness.App().Run(), 4);
    EXPECT_EQ(harness.Time().FrameCount(), 3u);
}

TEST(ApplicationTest, SeveralApplicationsAreIndependent)
{
    Harness first, second;
    first.SceneRoot().AddChild("OnlyInFirst");
    first.RunFrames(3);
    EXPECT_EQ(second.Find("OnlyInFirst"), nullptr);
    EXPECT_EQ(second.Time().FrameCount(), 0u);
}

TEST(ApplicationTest, RootsCannotBeDestroyed)
{
    Harness harness;
    ScopedLogCapture log;
    // The refusal is reported through the log, not by a return value or an exception.
    harness.App().Destroy(harness.SceneRoot());
    harness.RunFrames(1);
    EXPECT_TRUE(log.HasError("cannot be destroyed"));
}

// A row controller built by a template: Awake must see what the builder wired.
class Row : public Behaviour {
public:
    Node* Label = nullptr;
    bool labelSeenInAwake = false;

protected:
    void Awake() override { labelSeenInAwake = Label != nullptr; }
};

Row& BuildRow(Node& parent)
{
    Node& row = parent.AddChild("Row");
    // The component is added before Label is assigned, so Awake has to wait until the builder has
    // returned. Run inside AddComponent, it would find Label null and leave the flag false.
    Row& controller = row.AddComponent<Row>();
    controller.Label = &row.AddChild("Label");
    return controller;
}

TEST(ApplicationTest, InstantiateTemplateBuildsUnderItsContainerAndWakesAfterWiring)
{
    Harness harness;
    Node& list = harness.SceneRoot().AddChild("List");
    InstantiateTemplate<Row> rows{Template<Row>(BuildRow), list};
    Row* first = rows.Instantiate();
    Row* second = rows.Instantiate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->labelSeenInAwake);
    EXPECT_EQ(list.ChildCount(), 2u);
    EXPECT_EQ(&second->GetNode(), &list.Child(1));

    ScopedLogCapture log;
    // Destruction is deferred, so a frame has to run before the container is really gone.
    harness.App().Destroy(list);
    harness.RunFrames(1);
    // Both failures return null and log an error of their own: first a destroyed container, then a
    // template without a builder.
    EXPECT_EQ(rows.Instantiate(), nullptr);
    EXPECT_EQ((InstantiateTemplate<Row>{{}, harness.SceneRoot()}.Instantiate()), nullptr);
    EXPECT_TRUE(log.HasError("container is gone"));
    EXPECT_TRUE(log.HasError("empty template"));
}

} // namespace
} // namespace Tazmerin::Engine
