// Times the UI layer on the busy screen of the steady-frame test (more than 300 nodes, 70
// labels) on the headless backend, which draws nothing: one whole frame (pointer events,
// updates, a spinning tween, layouts), building the frame's draw list, and laying every label out
// again after the font metrics changed. The SDL backend's frame adds its drawing to these.
#include <benchmark/benchmark.h>

#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/ui_context.h"
#include "support/busy_screen.h"

namespace Tazmerin::Bench {
namespace {

using namespace Tazmerin::Engine;

struct BusyScreen {
    Headless::Harness harness;

    BusyScreen()
    {
        harness.Extension<Headless::UiDriver>().PointerAt({640, 360});
        harness.Build(Testing::BuildBusyScreen);
        DORotate(harness.Get("Panel0/Row0/Icon"), {0, 0, 360}, 2.0f, RotateMode::LocalAxisAdd).SetLoops(-1);
        harness.RunFrames(10);
    }
};

void Frame(benchmark::State& state)
{
    BusyScreen screen;
    for (auto _ : state) {
        screen.harness.RunFrames(1);
    }
}
BENCHMARK(Frame);

void DrawList(benchmark::State& state)
{
    BusyScreen screen;
    std::size_t commands = 0;
    for (auto _ : state) {
        commands = BuildDrawList(screen.harness.App()).Commands().size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(DrawList);

void RelayoutAllLabels(benchmark::State& state)
{
    BusyScreen screen;
    UiContext& ui = UiContext::Of(screen.harness.App());
    const FixedFontMetrics metrics;
    for (auto _ : state) {
        ui.SetFontMetrics(&metrics); // every label measures itself again
        BuildDrawList(screen.harness.App());
    }
    ui.SetFontMetrics(nullptr);
}
BENCHMARK(RelayoutAllLabels);

} // namespace
} // namespace Tazmerin::Bench

BENCHMARK_MAIN();
