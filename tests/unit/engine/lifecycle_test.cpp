// The component lifecycle: call order, activation changes, build scopes and deferred destruction.
#include <gtest/gtest.h>

#include "engine/headless/harness.h"
#include "engine/services/log.h"
#include "unit/engine/journal.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;
using Testing::Journal;
using Testing::Recorder;

// Gives each test its own application and journal. Since Take empties the journal, every
// expectation covers only what happened after the previous Take.
class LifecycleTest : public ::testing::Test {
protected:
    Journal journal; // outlives the harness, whose teardown still writes to it
    Harness harness;
    Node& root = harness.SceneRoot();
};

TEST_F(LifecycleTest, ComponentOnActiveNodeWakesAtOnceAndStartsBeforeItsFirstUpdate)
{
    Node& node = root.AddChild("A");
    node.AddComponent<Recorder>(journal, "a");
    // No frame has run yet: both callbacks happen inside AddComponent, because the node is already
    // active.
    EXPECT_EQ(journal.Take(), "a.Awake a.OnEnable");

    harness.RunFrames(2);
    EXPECT_EQ(journal.Take(), "a.Start a.Update a.LateUpdate a.Update a.LateUpdate");
}

TEST_F(LifecycleTest, ComponentOnInactiveNodeWakesWhenTheNodeIsActivated)
{
    Node& parent = root.AddChild("Parent");
    parent.SetActive(false);
    Node& child = parent.AddChild("Child");
    auto& recorder = child.AddComponent<Recorder>(journal, "c");
    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "");
    // The child's own flag is still set; it is the inactive parent that keeps it, and so its
    // component, from being active.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_FALSE(recorder.IsActiveAndEnabled());

    parent.SetActive(true);
    EXPECT_EQ(journal.Take(), "c.Awake c.OnEnable");
    parent.SetActive(false);
    parent.SetActive(true);
    // Awake happens once in a component's life, so switching again only disables and enables.
    // Start is still due, because no frame has run so far.
    EXPECT_EQ(journal.Take(), "c.OnDisable c.OnEnable");
    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "c.Start c.Update c.LateUpdate");
}

TEST_F(LifecycleTest, TreeOrderIsParentFirstThenChildrenInSiblingOrder)
{
    Node& parent = root.AddChild("P");
    Node& second = parent.AddChild("C2");
    Node& first = parent.AddChild("C1");
    // C1 is created after C2 and then moved ahead of it, so the expected order can only come from
    // sibling positions and not from creation.
    first.SetAsFirstSibling();
    parent.AddComponent<Recorder>(journal, "p1", false);
    parent.AddComponent<Recorder>(journal, "p2", false);
    second.AddComponent<Recorder>(journal, "c2", false);
    first.AddComponent<Recorder>(journal, "c1", false);
    // Throws away the Awake and OnEnable entries, whose order follows the AddComponent calls here
    // and is not under test.
    journal.Take();

    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "p1.Start p2.Start c1.Start c2.Start");

    parent.SetActive(false);
    EXPECT_EQ(journal.Take(), "p1.OnDisable p2.OnDisable c1.OnDisable c2.OnDisable");
    parent.SetActive(true);
    EXPECT_EQ(journal.Take(), "p1.OnEnable p2.OnEnable c1.OnEnable c2.OnEnable");

    harness.App().Destroy(parent);
    harness.RunFrames(1);
    // The whole subtree is disabled before the first OnDestroy runs, so every OnDisable still
    // finds the other components undestroyed.
    EXPECT_EQ(journal.Take(), "p1.OnDisable p2.OnDisable c1.OnDisable c2.OnDisable "
                              "p1.OnDestroy p2.OnDestroy c1.OnDestroy c2.OnDestroy");
}

TEST_F(LifecycleTest, DisablingABehaviourSkipsItsUpdatesAndStartRunsOnce)
{
    Node& node = root.AddChild("A");
    auto& recorder = node.AddComponent<Recorder>(journal, "a");
    harness.RunFrames(1);
    journal.Take();

    recorder.SetEnabled(false);
    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "a.OnDisable");
    recorder.SetEnabled(true);
    harness.RunFrames(1);
    // Enabling again brings OnEnable and the updates back, but no second Start.
    EXPECT_EQ(journal.Take(), "a.OnEnable a.Update a.LateUpdate");
}

TEST_F(LifecycleTest, BehaviourDisabledBeforeActivationIsAwokenButNotEnabled)
{
    Node& node = root.AddChild("A");
    node.SetActive(false);
    auto& recorder = node.AddComponent<Recorder>(journal, "a");
    recorder.SetEnabled(false);
    node.SetActive(true);
    // Awake depends on the node alone, whereas OnEnable and Start also need the behaviour's own
    // enabled flag.
    EXPECT_EQ(journal.Take(), "a.Awake");
    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsInTheNextFrame)
{
    Node& node = root.AddChild("A");
    auto& spawner = node.AddComponent<Recorder>(journal, "spawner", false);
    spawner.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        self.GetNode().AddChild("Late").AddComponent<Recorder>(journal, "late");
    };
    journal.Take();
    harness.RunFrames(1);
    // The new component wakes in the middle of the update pass, but gets neither Start nor Update
    // in this frame, even though the pass is still running.
    EXPECT_EQ(journal.Take(), "spawner.Start late.Awake late.OnEnable");
    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "late.Start late.Update late.LateUpdate");
}

TEST_F(LifecycleTest, BuildScopeDelaysWakingUntilFieldsAreWiredAndKeepsTreeOrder)
{
    // Inside Build nothing wakes until the callback returns, so fields can be set after
    // AddComponent and still be seen by Awake.
    harness.Build([&](Node& scene) {
        Node& panel = scene.AddChild("Panel");
        Node& label = panel.AddChild("Label");
        auto& labelRecorder = label.AddComponent<Recorder>(journal, "label");
        auto& controller = panel.AddComponent<Recorder>(journal, "controller");
        controller.configured = "wired";
        labelRecorder.configured = "wired too";
        EXPECT_EQ(journal.Take(), "");
    });
    // The label's component was added first, yet the controller wakes first, because the order
    // follows the tree from parent to child.
    EXPECT_EQ(journal.Take(), "controller.Awake controller.OnEnable label.Awake label.OnEnable");
    EXPECT_EQ(harness.Get<Recorder>("Panel").seenInAwake, "wired");
    EXPECT_EQ(harness.Get<Recorder>("Panel/Label").seenInAwake, "wired too");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame)
{
    Node& victim = root.AddChild("Victim");
    victim.AddComponent<Recorder>(journal, "victim");
    Node& killer = root.AddChild("Killer");
    // Weak handles do not keep their targets alive, so they can show afterwards that the node and
    // its component are really gone.
    Weak<Node> weakVictim = victim;
    Weak<Recorder> weakRecorder = victim.GetComponent<Recorder>();
    std::vector<std::string> destroyedNodes;
    // The name is copied during the callback, because the node no longer exists when the list is
    // checked.
    Subscription onDestroyed = harness.App().OnNodeDestroyed.Subscribe(
        [&](Node& node) { destroyedNodes.push_back(node.Name()); });

    auto& recorder = killer.AddComponent<Recorder>(journal, "killer", false);
    recorder.onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        self.Destroy(victim);
        EXPECT_NE(harness.Find("Victim"), nullptr); // still there for the rest of the frame
    };
    journal.Take();

    harness.RunFrames(1);
    // The victim still gets its LateUpdate after Destroy was called on it; the disabling and
    // destroying follow once that is done.
    EXPECT_EQ(journal.Take(),
              "victim.Start killer.Start victim.Update victim.LateUpdate victim.OnDisable victim.OnDestroy");
    EXPECT_EQ(harness.Find("Victim"), nullptr);
    EXPECT_FALSE(weakVictim);
    EXPECT_EQ(weakRecorder.Get(), nullptr);
    EXPECT_EQ(destroyedNodes, std::vector<std::string>{"Victim"});
}

TEST_F(LifecycleTest, ComponentMayDestroyItsOwnNodeAndChildrenGoWithIt)
{
    Node& node = root.AddChild("Self");
    Node& child = node.AddChild("Child");
    child.AddComponent<Recorder>(journal, "child", false);
    auto& recorder = node.AddComponent<Recorder>(journal, "self", false);
    Weak<Node> weakChild = child;
    recorder.onUpdate = [](Recorder& self) {
        self.Destroy(self.GetNode());
        self.Destroy(self.GetNode()); // twice is harmless
    };
    journal.Take();

    harness.RunFrames(2);
    // One set of callbacks appears in spite of two Destroy calls and two frames. The child goes
    // after its parent, although its component was added earlier.
    EXPECT_EQ(journal.Take(), "self.Start child.Start self.OnDisable child.OnDisable self.OnDestroy child.OnDestroy");
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheNodeAndTheOthers)
{
    Node& node = root.AddChild("A");
    auto& first = node.AddComponent<Recorder>(journal, "first", false);
    node.AddComponent<Recorder>(journal, "second", false);
    journal.Take();
    harness.App().Destroy(first);
    harness.RunFrames(1);
    // Destroy was called before the frame, yet the component still gets its Start, since the
    // removal waits for the end of the frame.
    EXPECT_EQ(journal.Take(), "first.Start second.Start first.OnDisable first.OnDestroy");
    EXPECT_EQ(node.Components().size(), 1u);
    EXPECT_NE(harness.Find("A"), nullptr);
}

TEST_F(LifecycleTest, OnDestroyRunsOnlyForAwokenComponents)
{
    Node& node = root.AddChild("A");
    node.SetActive(false);
    node.AddComponent<Recorder>(journal, "asleep");
    harness.App().Destroy(node);
    harness.RunFrames(1);
    // The component never woke, so it gets no OnDestroy either, while its node is removed all the
    // same.
    EXPECT_EQ(journal.Take(), "");
    EXPECT_EQ(harness.Find("A"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime)
{
    // With steps of 0.25 s, three frames reach 0.75 s, short of the 1 s delay, and the fourth
    // reaches exactly 1 s. The value is exact in binary, so no rounding shifts the frame.
    harness.SetStep(0.25);
    Node& node = root.AddChild("A");
    harness.App().Destroy(node, 1.0f);
    harness.RunFrames(3);
    EXPECT_NE(harness.Find("A"), nullptr);
    harness.RunFrames(1);
    EXPECT_EQ(harness.Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyDuringOnDestroyHappensInTheSameStep)
{
    Node& first = root.AddChild("First");
    Node& second = root.AddChild("Second");
    second.AddComponent<Recorder>(journal, "second", false);
    auto& recorder = first.AddComponent<Recorder>(journal, "first", false);
    // The second request arrives while the first is being carried out. One frame must handle both,
    // so requests made during destruction cannot be left for the next frame.
    recorder.onDestroy = [&](Recorder& self) { self.Destroy(second); };
    harness.App().Destroy(first);
    harness.RunFrames(1);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveNodeDisablesAndBack)
{
    Node& hidden = root.AddChild("Hidden");
    hidden.SetActive(false);
    Node& item = root.AddChild("Item");
    item.AddComponent<Recorder>(journal, "item");
    journal.Take();

    // Only the parent changes, not the item's own active flag. The item is disabled because its
    // new parent is inactive, and moving it back enables it without another Awake.
    item.SetParent(hidden);
    EXPECT_EQ(journal.Take(), "item.OnDisable");
    item.SetParent(root);
    EXPECT_EQ(journal.Take(), "item.OnEnable");
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndTheFrameGoesOn)
{
    Node& node = root.AddChild("Faulty");
    // The frame calls of this recorder are not logged, so only its Start appears in the journal;
    // the throw is seen through the log capture.
    node.AddComponent<Recorder>(journal, "faulty", false).onUpdate = [](Recorder&) {
        throw std::runtime_error("boom");
    };
    root.AddChild("Fine").AddComponent<Recorder>(journal, "fine");
    journal.Take();
    ScopedLogCapture log;
    harness.RunFrames(1);
    EXPECT_TRUE(log.HasError("boom"));
    // Fine comes after Faulty in tree order, so its Update shows that the exception ended one
    // callback and not the whole pass.
    EXPECT_EQ(journal.Take(), "faulty.Start fine.Start fine.Update fine.LateUpdate");
}

class ChildWatcher : public Behaviour {
public:
    int changes = 0;

protected:
    void OnChildrenChanged() override { ++changes; }
};

TEST_F(LifecycleTest, ParentHearsOfChildChanges)
{
    Node& list = root.AddChild("List");
    // The watcher is added before the children, so that their arrival is counted as well.
    auto& watcher = list.AddComponent<ChildWatcher>();
    Node& a = list.AddChild("A");
    list.AddChild("B");
    a.SetAsLastSibling();
    a.SetActive(false);
    harness.App().Destroy(a);
    harness.RunFrames(1);
    // Two additions, one reordering, one deactivation and one removal make five. The removal is
    // counted only once the frame has run.
    EXPECT_EQ(watcher.changes, 5);
}

TEST_F(LifecycleTest, TeardownDestroysEverythingWithCallbacks)
{
    // Declared outside the block because the harness writes its last entries while it is being
    // destroyed.
    Journal outer;
    {
        Harness local;
        local.SceneRoot().AddChild("A").AddComponent<Recorder>(outer, "a");
        local.App().PersistentRoot().AddChild("P").AddComponent<Recorder>(outer, "p");
        outer.Take();
    }
    // The scene is disabled and destroyed completely before the persistent root is touched, so
    // persistent components outlive those of the scene.
    EXPECT_EQ(outer.Take(), "a.OnDisable a.OnDestroy p.OnDisable p.OnDestroy");
}

} // namespace
} // namespace Tazmerin::Engine
