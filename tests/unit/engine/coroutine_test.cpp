// Coroutines: when each wait ends, nesting, and how stopping destroys frames.
#include <gtest/gtest.h>

#include "engine/headless/harness.h"
#include "engine/services/log.h"
#include "unit/engine/journal.h"

namespace Tazmerin::Engine {
namespace {

using Headless::Harness;
using Testing::Journal;

// Sets a flag when the frame holding it is destroyed, so tests see frames freed.
struct FrameGuard {
    bool* destroyed;
    explicit FrameGuard(bool* flag) : destroyed(flag) {}
    // Not copyable, because the destructor of a copy would set the flag while the frame still
    // lives.
    FrameGuard(const FrameGuard&) = delete;
    ~FrameGuard() { *destroyed = true; }
};

class Sequencer : public Behaviour {
public:
    explicit Sequencer(Journal& journal) : _journal(journal) {}

    // Takes a function that makes the wait, so that the wait is created inside the running
    // sequence. Both parameters are passed by value and so live in the coroutine frame, not in the
    // caller's temporaries.
    Coroutine WaitThen(std::function<Coroutine()> wait, std::string done)
    {
        co_await wait();
        _journal.Add(done);
    }
    Coroutine Guarded(bool* destroyed, bool* resumed)
    {
        // The guard is a local of the body, so it exists only once the body has begun. A coroutine
        // that is refused at the start leaves the flag unset.
        FrameGuard guard(destroyed);
        co_await WaitForSeconds(0.5);
        *resumed = true;
    }
    Coroutine Child(bool* destroyed)
    {
        FrameGuard guard(destroyed);
        _journal.Add("child begins");
        co_await WaitForSeconds(0.5);
        _journal.Add("child ends");
    }
    Coroutine Parent(bool* childDestroyed, bool* parentDestroyed)
    {
        FrameGuard guard(parentDestroyed);
        _journal.Add("parent begins");
        co_await Child(childDestroyed);
        // The text depends on whether the child's guard has already run, so the journal shows if
        // the child's frame was freed before the parent went on.
        _journal.Add(*childDestroyed ? "parent resumes after child freed" : "parent resumes");
        co_await NextFrame();
        _journal.Add("parent ends");
    }
    Coroutine DeactivateSelfThenWait(bool* destroyed, bool* resumed)
    {
        FrameGuard guard(destroyed);
        // This stops the coroutine that is running right now. A frame can only be destroyed while
        // suspended, so the body carries on to its next wait and is freed there.
        GetNode().SetActive(false);
        _journal.Add("still running until the next wait");
        co_await NextFrame();
        *resumed = true;
    }
    Coroutine StopsItself(bool* destroyed, bool* resumed)
    {
        FrameGuard guard(destroyed);
        StopAllCoroutines();
        co_await NextFrame();
        *resumed = true;
    }
    Coroutine StopsAnother(Sequencer* other)
    {
        // Waiting one frame makes sure the stop comes from a coroutine resumed during a frame,
        // while the other owner's sequence is suspended.
        co_await NextFrame();
        other->GetNode().SetActive(false);
    }
    Coroutine Throws()
    {
        co_await NextFrame();
        throw std::runtime_error("sequence failed");
    }
    Coroutine Frames(std::string tag)
    {
        // Has no end of its own, so it goes on until it is stopped from outside.
        for (;;) {
            _journal.Add(tag + ".resumed");
            co_await WaitForEndOfFrame();
            _journal.Add(tag + ".endOfFrame");
            co_await NextFrame();
        }
    }

protected:
    void LateUpdate() override
    {
        // Off by default, so that the journals of the other tests hold coroutine entries only.
        if (logLateUpdate) {
            _journal.Add("LateUpdate");
        }
    }

public:
    bool logLateUpdate = false;

private:
    Journal& _journal;
};

class CoroutineTest : public ::testing::Test {
protected:
    // A step of 0.25 is exact in binary floating point, so four steps add up to exactly one second
    // and the frame numbers expected below are stable.
    CoroutineTest() { harness.SetStep(0.25); }

    // Order matters here: the sequencer is created inside the harness and keeps a reference to the
    // journal, so the journal is built first and destroyed last.
    Journal journal;
    Harness harness;
    Sequencer& sequencer = harness.SceneRoot().AddChild("Owner").AddComponent<Sequencer>(journal);
};

struct WaitCase {
    const char* name;
    std::function<Coroutine()> wait;
    float timeScale;
    int resumeFrame; // 0: not within 12 frames
};

class WaitEnds : public CoroutineTest, public ::testing::WithParamInterface<WaitCase> {};

// These wrap a single awaitable because WaitCase needs something that returns a Coroutine. Their
// arguments are passed by value, which keeps them in the frame across the suspension.
Coroutine Await(NextFrame wait) { co_await wait; }
Coroutine AwaitGame(double seconds) { co_await WaitForSeconds(seconds); }
Coroutine AwaitReal(double seconds) { co_await WaitForSecondsRealtime(seconds); }
Coroutine AwaitEnd() { co_await WaitForEndOfFrame(); }

// Started during frame 1's Update step at a step of 0.25 s.
TEST_P(WaitEnds, OnTheExpectedFrame)
{
    const WaitCase& c = GetParam();
    harness.Time().SetTimeScale(c.timeScale);
    // Posted work starts the sequence inside frame 1 instead of between frames. NextFrame must
    // therefore hold until frame 2, while the end of frame 1 still counts for WaitForEndOfFrame.
    harness.App().MainThread().Post([&] { sequencer.StartCoroutine(sequencer.WaitThen(c.wait, "done")); });
    int resumedAt = 0;
    for (int frame = 1; frame <= 12 && resumedAt == 0; ++frame) {
        harness.RunFrames(1);
        // Take empties the journal on each pass, so the match falls on the frame that resumed the
        // sequence. If none does within 12 frames, resumedAt stays 0.
        if (journal.Take() == "done") {
            resumedAt = frame;
        }
    }
    EXPECT_EQ(resumedAt, c.resumeFrame);
}

// One second is four steps of 0.25 s, so a wait begun in frame 1 ends in frame 5. At half speed
// game time gains 0.125 s a frame, which takes eight frames and ends in frame 9. Real-time waits
// give 5 at every scale, and a wait of zero seconds still lasts until the next frame.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitEnds,
    ::testing::Values(WaitCase{"NextFrame", [] { return Await(NextFrame()); }, 1.0f, 2},
                      WaitCase{"EndOfFrame", AwaitEnd, 1.0f, 1},
                      WaitCase{"GameSecond", [] { return AwaitGame(1.0); }, 1.0f, 5},
                      WaitCase{"GameSecondAtHalfSpeed", [] { return AwaitGame(1.0); }, 0.5f, 9},
                      WaitCase{"GameSecondFrozen", [] { return AwaitGame(1.0); }, 0.0f, 0},
                      WaitCase{"ZeroGameSeconds", [] { return AwaitGame(0.0); }, 1.0f, 2},
                      WaitCase{"RealSecond", [] { return AwaitReal(1.0); }, 1.0f, 5},
                      WaitCase{"RealSecondAtHalfSpeed", [] { return AwaitReal(1.0); }, 0.5f, 5},
                      WaitCase{"RealSecondFrozen", [] { return AwaitReal(1.0); }, 0.0f, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoroutineTest, WaitUntilDoesNotWaitForWhatAlreadyHoldsAndChecksOncePerFrame)
{
    bool ready = true;
    int checks = 0;
    // The lambda captures nothing and takes pointers as parameters, because captures live in the
    // closure object, which is a temporary here, while parameters are copied into the coroutine
    // frame.
    sequencer.StartCoroutine(sequencer.WaitThen([&] { return [](bool* flag, int* n) -> Coroutine {
        co_await WaitUntil([flag, n] { ++*n; return *flag; });
    }(&ready, &checks); }, "done"));
    // No frame has run yet: a condition that already holds lets the sequence finish inside
    // StartCoroutine.
    EXPECT_EQ(journal.Take(), "done");

    ready = false;
    checks = 0;
    sequencer.StartCoroutine(sequencer.WaitThen([&] { return [](bool* flag, int* n) -> Coroutine {
        co_await WaitUntil([flag, n] { ++*n; return *flag; });
    }(&ready, &checks); }, "done"));
    harness.RunFrames(3);
    EXPECT_EQ(journal.Take(), "");
    EXPECT_EQ(checks, 4); // once when awaited, then once per frame
    ready = true;
    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "done");
}

TEST_F(CoroutineTest, EndOfFrameComesAfterLateUpdateAndNextFrameAfterUpdate)
{
    sequencer.logLateUpdate = true;
    // Runs one frame and drops its LateUpdate entry, so the journal below starts with the
    // sequence.
    harness.RunFrames(1);
    journal.Take();
    sequencer.StartCoroutine(sequencer.Frames("seq"));
    harness.RunFrames(2);
    // The first entry comes from StartCoroutine itself. Frame one then adds LateUpdate and
    // endOfFrame, and frame two resumes the sequence before its own LateUpdate.
    EXPECT_EQ(journal.Take(), "seq.resumed LateUpdate seq.endOfFrame seq.resumed LateUpdate seq.endOfFrame");
}

TEST_F(CoroutineTest, NestedCoroutineRunsToItsEndBeforeTheParentGoesOn)
{
    bool childDestroyed = false, parentDestroyed = false;
    CoroutineHandle handle = sequencer.StartCoroutine(sequencer.Parent(&childDestroyed, &parentDestroyed));
    EXPECT_EQ(journal.Take(), "parent begins child begins");
    // The child's 0.5 s take two steps of 0.25 s. The parent resumes in that same second frame,
    // then waits for the third.
    harness.RunFrames(2);
    EXPECT_EQ(journal.Take(), "child ends parent resumes after child freed");
    EXPECT_TRUE(childDestroyed);
    EXPECT_TRUE(handle.Running());
    harness.RunFrames(1);
    EXPECT_EQ(journal.Take(), "parent ends");
    EXPECT_TRUE(parentDestroyed);
    EXPECT_FALSE(handle.Running());
}

TEST_F(CoroutineTest, StoppingANestedSequenceFreesEveryFrame)
{
    bool childDestroyed = false, parentDestroyed = false;
    CoroutineHandle handle = sequencer.StartCoroutine(sequencer.Parent(&childDestroyed, &parentDestroyed));
    journal.Take();
    // Only the outer handle is known here, yet the child is the one that is waiting; stopping must
    // free both frames.
    sequencer.StopCoroutine(handle);
    EXPECT_TRUE(childDestroyed);
    EXPECT_TRUE(parentDestroyed);
    EXPECT_FALSE(handle.Running());
    // Four frames make one second, longer than the child's wait, so a sequence still alive would
    // leave an entry.
    harness.RunFrames(4);
    EXPECT_EQ(journal.Take(), "");
    EXPECT_EQ(harness.App().Coroutines().RunningCount(), 0u);
}

enum class Ending { Deactivated, AncestorDeactivated, Disabled, Destroyed, StopAll, SceneReplaced };

std::string EndingName(const ::testing::TestParamInfo<Ending>& info)
{
    // Indexed by the enum value, so the names must stay in the order of the enumerators.
    static const char* const names[] = {"Deactivated", "AncestorDeactivated", "Disabled",
                                        "Destroyed", "StopAll", "SceneReplaced"};
    return names[static_cast<int>(info.param)];
}

class OwnerGoes : public CoroutineTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(OwnerGoes, StopsItsCoroutinesAndFreesTheirFrames)
{
    bool destroyed = false, resumed = false;
    harness.RegisterScene("Next", [](Node&) {});
    sequencer.StartCoroutine(sequencer.Guarded(&destroyed, &resumed));
    switch (GetParam()) {
    case Ending::Deactivated: sequencer.GetNode().SetActive(false); break;
    case Ending::AncestorDeactivated: harness.SceneRoot().SetActive(false); break;
    case Ending::Disabled: sequencer.SetEnabled(false); break;
    case Ending::Destroyed: harness.App().Destroy(sequencer.GetNode()); break;
    case Ending::StopAll: sequencer.StopAllCoroutines(); break;
    case Ending::SceneReplaced: harness.App().Scenes().LoadScene("Next"); break;
    }
    harness.RunFrames(4); // the wait would end in frame 2; deferred endings happen at the end of frame 1
    // The owner may be gone by now, as in the Destroyed and SceneReplaced cases, so the checks use
    // only local flags and the harness.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(harness.App().Coroutines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, OwnerGoes,
                         ::testing::Values(Ending::Deactivated, Ending::AncestorDeactivated, Ending::Disabled,
                                           Ending::Destroyed, Ending::StopAll, Ending::SceneReplaced),
                         EndingName);

TEST_F(CoroutineTest, CoroutineThatDeactivatesItsOwnerRunsOnToItsNextWaitOnly)
{
    bool destroyed = false, resumed = false;
    sequencer.StartCoroutine(sequencer.DeactivateSelfThenWait(&destroyed, &resumed));
    EXPECT_EQ(journal.Take(), "still running until the next wait");
    EXPECT_TRUE(destroyed);
    // Activating the owner again must not bring the stopped coroutine back.
    sequencer.GetNode().SetActive(true);
    harness.RunFrames(2);
    EXPECT_FALSE(resumed);
}

TEST_F(CoroutineTest, CoroutineThatStopsItselfEndsAtItsNextWait)
{
    bool destroyed = false, resumed = false;
    // The body stops itself and reaches its first wait during this call, so the returned handle is
    // already finished.
    CoroutineHandle handle = sequencer.StartCoroutine(sequencer.StopsItself(&destroyed, &resumed));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(handle.Running());
    harness.RunFrames(2);
    EXPECT_FALSE(resumed);
}

TEST_F(CoroutineTest, OneCoroutineDeactivatingAnotherOwnerFreesThatOwnersNestedFrames)
{
    Sequencer& other = harness.SceneRoot().AddChild("Other").AddComponent<Sequencer>(journal);
    bool childDestroyed = false, parentDestroyed = false;
    other.StartCoroutine(other.Parent(&childDestroyed, &parentDestroyed));
    sequencer.StartCoroutine(sequencer.StopsAnother(&other));
    journal.Take();
    // The other owner is deactivated in frame 1, after 0.25 s. The child's wait would have ended
    // in frame 2, so neither "child ends" nor anything later is journaled.
    harness.RunFrames(3);
    EXPECT_TRUE(childDestroyed);
    EXPECT_TRUE(parentDestroyed);
    EXPECT_EQ(journal.Take(), "");
}

TEST_F(CoroutineTest, StartingOnAnInactiveOwnerIsRefused)
{
    sequencer.GetNode().SetActive(false);
    ScopedLogCapture log;
    bool destroyed = false, resumed = false;
    CoroutineHandle handle = sequencer.StartCoroutine(sequencer.Guarded(&destroyed, &resumed));
    EXPECT_FALSE(handle.Running());
    EXPECT_TRUE(log.HasError("cannot start"));
    // Activating the owner and running past the 0.5 s wait shows that a refused coroutine is not
    // kept for later.
    sequencer.GetNode().SetActive(true);
    harness.RunFrames(4);
    EXPECT_FALSE(destroyed); // its body never began
    EXPECT_FALSE(resumed);
}

TEST_F(CoroutineTest, ThrowingCoroutineIsLoggedAndStopped)
{
    ScopedLogCapture log;
    CoroutineHandle handle = sequencer.StartCoroutine(sequencer.Throws());
    // The exception is thrown in the first frame and must not escape from RunFrames; its message
    // ends up in the log.
    harness.RunFrames(2);
    EXPECT_FALSE(handle.Running());
    EXPECT_TRUE(log.HasError("sequence failed"));
}

TEST_F(CoroutineTest, ApplicationOwnedCoroutineOutlivesScenes)
{
    harness.RegisterScene("Next", [](Node&) {});
    bool destroyed = false, resumed = false;
    // Captures nothing, so the frame depends only on its copied parameters and not on the closure.
    auto sequence = [](bool* d, bool* r) -> Coroutine {
        FrameGuard guard(d);
        co_await WaitForSeconds(1.0);
        *r = true;
    };
    CoroutineHandle handle = harness.App().StartCoroutine(sequence(&destroyed, &resumed));
    // The scene is replaced at the end of the first frame, so the one-second wait spans the
    // change.
    harness.App().Scenes().LoadScene("Next");
    harness.Run(1.0);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(handle.Running());
}

} // namespace
} // namespace Tazmerin::Engine
