// Frame CPU time in the SDL backend, in a window of its own (run under xvfb-run, release build):
//   EmptySdlLoop     SDL alone: poll events, clear, present; the floor any frame stands on
//   EmptySdlLoop/Software  the same on SDL's software renderer, which the backend picks when
//                    the GL driver rasterises on the CPU (as under xvfb)
//   BusyScreenFrame  the busy screen (more than 300 nodes, 70 labels, one spinning icon) as the
//                    client runs it: input, updates, tweens, layouts, the draw list and drawing
//                    (only the spinner's region is redrawn into the kept frame, which is then
//                    copied to the window)
//   BusyScreenFrame/WholeRedraw  the same with every frame drawn whole, for comparison
//   BusyScreenIdle   the same screen standing still, when a frame that shows nothing new is
//                    not drawn again: the engine's share of a frame without the drawing
//   MatchScreenFrame the match screen at its busiest, the real Game scene: eight seats, the
//                    letter wheel and a tile row of 25 while another player is on turn; /Won adds
//                    the win screen's choreography over it. An iteration plays the scene's first
//                    two seconds (played again outside the timing, so that the choreography keeps
//                    running); the `frame` counter is one frame's time
//   BusyScreenDraw   the drawing alone: one frame's draw list of the screen drawn again and again
//                    by the backend's renderer, without the engine around it
//   LoaderRegion     the loader's frame as the software renderer redraws it in place: the
//                    region of a turning spinner over the background, a blended veil and a label,
//                    on a plain surface (no window); /Triangles with every quad as triangles
// Vsync and frame pacing are off, so that each figure is the frame's own cost. The "Process"
// variants count every thread (the software GL driver rasterises on threads of its own).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "app/match_showcase.h"
#include "audio/sound_manager.h"
#include "engine/core/scene_manager.h"
#include "engine/headless/recording_audio_device.h"
#include "engine/services/credential_store.h"
#include "engine/services/preferences.h"
#include "match/game_scene.h"
#include "session/localization/language.h"
#include "session/user_data.h"

#include "engine/core/application.h"
#include "engine/headless/harness.h"
#include "engine/sdl/draw_list_renderer.h"
#include "engine/sdl/font_cache.h"
#include "engine/sdl/retained_frame.h"
#include "engine/services/sprite.h"
#include "engine/services/resources.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_context.h"
#include "support/busy_screen.h"
#include "support/run_benchmarks.h"

namespace Tazmerin::Bench {
namespace {

using namespace Tazmerin::Engine;

// A window and a renderer of SDL's own, without the backend.
struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool started = false;

    explicit BareWindow(Uint32 rendererFlags = SDL_RENDERER_ACCELERATED)
    {
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (started) {
            window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
        }
        if (window != nullptr) {
            renderer = SDL_CreateRenderer(window, -1, rendererFlags);
        }
    }
    ~BareWindow()
    {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (started) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    }
    BareWindow(const BareWindow&) = delete;
    BareWindow& operator=(const BareWindow&) = delete;

    static void DrainEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
    }
};

void EmptyLoop(benchmark::State& state, Uint32 rendererFlags)
{
    const BareWindow bare(rendererFlags);
    if (bare.renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        BareWindow::DrainEvents();
        SDL_SetRenderDrawColor(bare.renderer, 27, 18, 48, 255);
        SDL_RenderClear(bare.renderer);
        SDL_RenderPresent(bare.renderer);
    }
}

void EmptySdlLoop(benchmark::State& state) { EmptyLoop(state, SDL_RENDERER_ACCELERATED); }
void EmptySoftwareLoop(benchmark::State& state) { EmptyLoop(state, SDL_RENDERER_SOFTWARE); }

// The busy screen in a window, laid out with the real font.
struct WindowedScreen {
    std::unique_ptr<Sdl::SdlBackend> backend;
    std::unique_ptr<Application> app;

    explicit WindowedScreen(bool skipUnchangedFrames, bool spinning, bool redrawChangesOnly = true)
    {
        Sdl::SdlBackendOptions options;
        options.redrawChangesOnly = redrawChangesOnly;
        options.vsync = false;
        options.minimumFrameSeconds = 0.0;
        options.skipUnchangedFrames = skipUnchangedFrames;
        backend = std::make_unique<Sdl::SdlBackend>(options);
        app = std::make_unique<Application>(*backend);
        UiContext::Of(*app).SetFontMetrics(&backend->Fonts());
        {
            BuildScope scope(*app);
            Testing::BuildBusyScreen(app->SceneRoot());
        }
        if (spinning) {
            DORotate(*app->FindNode("Panel0/Row0/Icon"), {0, 0, 360}, 2.0f, RotateMode::LocalAxisAdd).SetLoops(-1);
        }
        for (int i = 0; i < 10; ++i) {
            app->RunFrame();
        }
    }
    ~WindowedScreen() { app.reset(); } // the application goes before the backend it draws with

    void Count(benchmark::State& state) const
    {
        state.counters["nodes"] = static_cast<double>(Nodes(app->SceneRoot()));
        state.counters["labels"] = static_cast<double>(app->SceneRoot().GetComponentsInChildren<Text>().size());
        state.counters["commands"] = static_cast<double>(UiContext::Of(*app).Canvas().List().Commands().size());
        state.counters["texts"] = static_cast<double>(backend->CachedTexts());
        state.counters["batches"] = backend->LastFrameBatches();
        state.counters["drawn"] = static_cast<double>(backend->DrawnFrames());
    }
    static std::size_t Nodes(const Node& node)
    {
        std::size_t count = 1;
        for (const Node& child : node.Children()) {
            count += Nodes(child);
        }
        return count;
    }
};

void RunScreen(benchmark::State& state, bool skipUnchangedFrames, bool spinning, bool redrawChangesOnly = true)
{
    std::unique_ptr<WindowedScreen> screen;
    try {
        screen = std::make_unique<WindowedScreen>(skipUnchangedFrames, spinning, redrawChangesOnly);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        screen->app->RunFrame();
    }
    screen->Count(state);
}

// The busy screen's draw list, laid out with the real font on the headless backend.
void BusyScreenDraw(benchmark::State& state)
{
    const BareWindow bare;
    if (bare.renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Sdl::FontCache fonts(Sdl::FontCache::BundledFont(Resources::DefaultRoot()));
    Sdl::SdlFontMetrics metrics(fonts);
    Headless::Harness harness;
    UiContext::Of(harness.App()).SetFontMetrics(&metrics);
    harness.Build(Testing::BuildBusyScreen);
    harness.RunFrames(2);
    const DrawList list = BuildDrawList(harness.App());
    Sdl::DrawListRenderer drawer(bare.renderer, fonts);
    const Sdl::CanvasTransform transform({1280, 720}, {1280, 720}, {1280, 720});
    for (auto _ : state) {
        BareWindow::DrainEvents();
        drawer.Draw(list, transform);
        SDL_RenderPresent(bare.renderer);
    }
    state.counters["batches"] = drawer.Batches();
    UiContext::Of(harness.App()).SetFontMetrics(nullptr);
}

// The match screen in a window, with the texts, the stores (in a folder of its own) and a silent
// sound device it needs.
struct WindowedMatch {
    std::filesystem::path folder;
    std::unique_ptr<Sdl::SdlBackend> backend;
    std::unique_ptr<Headless::RecordingAudioDevice> audio;
    Resources resources;
    std::unique_ptr<Application> app;

    explicit WindowedMatch(MatchMoment moment)
        : folder(std::filesystem::temp_directory_path() / ("tazmerin-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        UserData::Configure(std::make_shared<Preferences>(folder / "preferences.json"),
                            std::make_shared<MemoryCredentialStore>(), "en-US");
        if (!Language::Initialize(Resources::DefaultRoot() / "localization" / "Localization.csv").empty()) {
            throw std::runtime_error("the interface texts did not load");
        }
        Sdl::SdlBackendOptions options;
        options.vsync = false;
        options.minimumFrameSeconds = 0.0;
        backend = std::make_unique<Sdl::SdlBackend>(options);
        app = std::make_unique<Application>(*backend);
        // The device's clock outlives the application, whose sources it still hears when they go.
        audio = std::make_unique<Headless::RecordingAudioDevice>([start = std::chrono::steady_clock::now()] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        UiContext::Of(*app).SetFontMetrics(&backend->Fonts());
        SoundManager::Configure(*app, *audio, resources);
        app->Scenes().Register("BenchMatch", [moment](Node& root) { BuildMatchShowcase(root, moment); });
        Replay();
    }
    ~WindowedMatch()
    {
        app.reset();
        ResetMatchStatics();
        UserData::Reset();
        Language::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    WindowedMatch(const WindowedMatch&) = delete;
    WindowedMatch& operator=(const WindowedMatch&) = delete;

    // The scene from its start, past the first frames that build the seats, tiles and wheel.
    void Replay()
    {
        ResetMatchStatics();
        app->Scenes().LoadScene("BenchMatch");
        for (int i = 0; i < 10; ++i) {
            app->RunFrame();
        }
    }
};

// Each iteration is one whole play of the scene, from its start until it is played again, so that
// every part of it counts however long the run: a run of a fixed time would time only its first
// frames. `frame` is the time of one frame, the figure to compare with the empty loops.
void MatchScreen(benchmark::State& state, MatchMoment moment)
{
    constexpr double kReplaySeconds = 2.0;
    std::unique_ptr<WindowedMatch> match;
    try {
        match = std::make_unique<WindowedMatch>(moment);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    std::int64_t frames = 0;
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        const std::uint64_t drawnBefore = match->backend->DrawnFrames();
        while (match->app->Time().TimeSinceSceneLoad() <= kReplaySeconds) {
            match->app->RunFrame();
            ++frames;
        }
        drawn += match->backend->DrawnFrames() - drawnBefore;
        state.PauseTiming();
        match->Replay();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(WindowedScreen::Nodes(match->app->SceneRoot()));
    state.counters["commands"] = static_cast<double>(UiContext::Of(*match->app).Canvas().List().Commands().size());
    state.counters["frames"] = static_cast<double>(frames);
    // Frames that showed something new (the others were neither drawn nor presented).
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MatchScreenFrame(benchmark::State& state) { MatchScreen(state, MatchMoment::WheelLongWord); }
void MatchScreenWonFrame(benchmark::State& state) { MatchScreen(state, MatchMoment::WheelWon); }

// The loader at `angle` radians: what the overlay draws while the client waits.
void FillLoader(DrawList& list, const Sprite* spinner, float angle)
{
    const auto corners = [](float x, float y, float width, float height) {
        return std::array<Vector2, 4>{Vector2{x, y}, Vector2{x, y + height}, Vector2{x + width, y + height}, Vector2{x + width, y}};
    };
    list.Clear();
    list.AddQuad(nullptr, corners(0, 0, 1280, 720), {0.106f, 0.071f, 0.188f, 1});
    list.AddQuad(nullptr, corners(0, 0, 1280, 720), {0.106f, 0.071f, 0.188f, 0.92f});
    std::array<Vector2, 4> turned = corners(592, 352, 96, 96);
    for (Vector2& corner : turned) {
        const float dx = corner.x - 640, dy = corner.y - 400;
        corner = {640 + dx * std::cos(angle) - dy * std::sin(angle), 400 + dx * std::sin(angle) + dy * std::cos(angle)};
    }
    list.AddQuad(spinner, turned, Color::White());
    list.AddText("Connecting...", 28, Color::White(), corners(549, 293, 182, 34));
}

void LoaderRegion(benchmark::State& state, bool blits)
{
    const auto spinner = Sprite::FromPngFile("spinner", Resources::DefaultRoot() / "icons" / "spinner.png");
    if (!spinner) {
        state.SkipWithError(spinner.Error.c_str());
        return;
    }
    // The format of a window's pixels on a 24-bit display (as under xvfb-run).
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        Sdl::FontCache fonts(Sdl::FontCache::BundledFont(Resources::DefaultRoot()));
        Sdl::DrawListRenderer drawer(renderer, fonts);
        drawer.SetBlitQuads(blits);
        Sdl::RetainedFrame frame(renderer, drawer, Sdl::RetainedFrame::Keeping::OnTarget);
        const Sdl::CanvasTransform transform({1280, 720}, {1280, 720}, {1280, 720});
        DrawList list;
        float angle = 0.0f;
        for (auto _ : state) {
            angle += 0.1f; // six degrees a frame: a turn a second at 60 frames a second
            FillLoader(list, spinner.Value.get(), angle);
            frame.Update(list, transform);
        }
        long area = 0;
        for (const Sdl::PixelRect& region : frame.LastRegions()) {
            area += long(region.width) * region.height;
        }
        state.counters["pixels"] = static_cast<double>(area);
        state.counters["blits"] = drawer.Blits();
        state.counters["batches"] = drawer.Batches();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void LoaderRegionBlits(benchmark::State& state) { LoaderRegion(state, true); }
void LoaderRegionTriangles(benchmark::State& state) { LoaderRegion(state, false); }

void BusyScreenFrame(benchmark::State& state) { RunScreen(state, false, true); }
void BusyScreenIdle(benchmark::State& state) { RunScreen(state, true, false); }
void BusyScreenWholeRedraw(benchmark::State& state) { RunScreen(state, false, true, false); }

BENCHMARK(EmptySdlLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptySoftwareLoop)->Name("EmptySdlLoop/Software")->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyScreenWholeRedraw)->Name("BusyScreenFrame/WholeRedraw")->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyScreenIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyScreenDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchScreenWonFrame)->Name("MatchScreenFrame/Won")->Unit(benchmark::kMicrosecond);
BENCHMARK(LoaderRegionBlits)->Name("LoaderRegion")->Unit(benchmark::kMicrosecond);
BENCHMARK(LoaderRegionTriangles)->Name("LoaderRegion/Triangles")->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptySdlLoop)->Name("EmptySdlLoop/Process")->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyScreenFrame)->Name("BusyScreenFrame/Process")->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyScreenWholeRedraw)
    ->Name("BusyScreenFrame/WholeRedraw/Process")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Tazmerin::Bench

namespace Tazmerin::Bench {
namespace {

// The console's table, then each frame against the floor it stands on, measured in the same run:
// CPU per frame of a screen over CPU per pass of the empty loop on the same renderer.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            const auto frames = run.counters.find("frames");
            const double count = frames != run.counters.end() ? frames->second.value : static_cast<double>(run.iterations);
            _frameCpu[run.benchmark_name()] = run.cpu_accumulated_time / std::max(count, 1.0);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("MatchScreenFrame/Won", "EmptySdlLoop/Software", 2.0);
        Ratio("MatchScreenFrame", "EmptySdlLoop/Software", 0.0);
        Ratio("BusyScreenFrame", "EmptySdlLoop", 0.0);
    }

private:
    void Ratio(const std::string& screen, const std::string& floor, double target) const
    {
        const auto a = _frameCpu.find(screen), b = _frameCpu.find(floor);
        if (a == _frameCpu.end() || b == _frameCpu.end() || b->second <= 0.0) {
            return;
        }
        const double ratio = a->second / b->second;
        std::printf("%-22s %8.1f us a frame = %5.2fx %s (%.1f us)", screen.c_str(), a->second * 1e6, ratio, floor.c_str(),
                    b->second * 1e6);
        if (target > 0.0) {
            std::printf("; target <= %.1fx %s", target, ratio <= target ? "met" : "missed");
        }
        std::printf("\n");
    }

    std::map<std::string, double> _frameCpu;
};

} // namespace
} // namespace Tazmerin::Bench

int main(int argc, char** argv)
{
    Tazmerin::Bench::RatioReporter reporter;
    return Tazmerin::Bench::RunBenchmarks(argc, argv, reporter);
}
