#include "engine/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/on_screen_keyboard.h"
#include "engine/core/time.h"
#include "engine/sdl/canvas_transform.h"
#include "engine/sdl/draw_list_renderer.h"
#include "engine/sdl/retained_frame.h"
#include "engine/sdl/font_cache.h"
#include "engine/sdl/key_map.h"
#include "engine/services/log.h"
#include "engine/services/resources.h"
#include "engine/ui/canvas_renderer.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitized (dev) builds only. LeakSanitizer looks for leaks at exit, after SDL and the GL driver
// have unloaded the libraries they loaded; the blocks those libraries still held would then look
// leaked, the pointers to them gone with the libraries. So nothing is unloaded, and the one
// block D-Bus (SDL's link to the session bus) keeps for good is not reported.
extern "C" int dlclose(void*) { return 0; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace Tazmerin::Engine::Sdl {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

// Whether `renderer` draws through OpenGL on a driver that rasterises on the CPU (Mesa's
// llvmpipe and softpipe, a virtual display's usual lot). There SDL's own software renderer costs
// less: it draws only what changed straight into the window's pixels, which it keeps between
// frames, where the GL driver must copy a kept frame whole into a back buffer and wake all its
// rasteriser threads for every frame.
bool RasterisesOnTheCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).find("opengl") == std::string_view::npos) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string_view driver(reinterpret_cast<const char*>(name));
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (driver.find(software) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Whether the machine has a device a GL driver could draw with (a DRI node, or NVIDIA's own
// driver). Without one a GL renderer can only rasterise on the CPU, and asking one which it does
// would load the whole GL stack (some 65 MiB) for nothing.
bool HasGpuDevice()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) {
            return true;
        }
    }
    return std::filesystem::exists("/dev/nvidiactl", error) || std::filesystem::exists("/dev/nvidia0", error);
}

// SDL's video and event subsystems, for as long as the backend lives.
class VideoSession {
public:
    VideoSession()
    {
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Fail("SDL could not start its video subsystem");
        }
    }
    ~VideoSession()
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(0) == 0) {
            SDL_Quit(); // also lets go of what SDL holds besides its subsystems (its D-Bus link)
        }
    }
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
};

class ImageSession {
public:
    ImageSession()
    {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            throw std::runtime_error(std::string("SDL2_image cannot read PNG pictures: ") + IMG_GetError());
        }
    }
    ~ImageSession() { IMG_Quit(); }
    ImageSession(const ImageSession&) = delete;
    ImageSession& operator=(const ImageSession&) = delete;
};

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Whether the user chose the offscreen driver by name rather than SDL falling back to it.
bool OffscreenRequestedByName()
{
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    return chosen != nullptr && std::string_view(chosen).find("offscreen") != std::string_view::npos;
}

bool OnOffscreenDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "offscreen";
}

// The window manager's picture of the window (_NET_WM_ICON on X11).
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& file)
{
    if (file.empty()) {
        return;
    }
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (icon == nullptr) {
        Log::Error("The window icon " + file.string() + " could not be read: " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void CheckDriver(bool allowOffscreen)
{
    if (OnOffscreenDriver() && !allowOffscreen && !OffscreenRequestedByName()) {
        throw std::runtime_error(
            "No display to open a window on (SDL chose its 'offscreen' driver: DISPLAY is not set). Run under a "
            "desktop or xvfb-run, or allow drawing without a window (--allow-offscreen).");
    }
}

// The window's initial size, shrunk to the display's usable area keeping its shape. The
// offscreen driver's display is made up, so its windows keep their size.
SDL_Point FitToDisplay(int width, int height)
{
    SDL_Rect usable;
    if (OnOffscreenDriver() || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return {width, height};
    }
    const double shrink = std::min({1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
    return {static_cast<int>(width * shrink), static_cast<int>(height * shrink)};
}

// A fingerprint of everything a list draws, to tell whether a frame shows anything new.
class ListHash {
public:
    void Bytes(const void* data, std::size_t size)
    {
        Mix(std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size)));
    }
    void Mix(std::uint64_t value) { _value ^= value + 0x9e3779b97f4a7c15ull + (_value << 6) + (_value >> 2); }
    void Float(float value) { Mix(std::bit_cast<std::uint32_t>(value)); }
    void Point(Vector2 point)
    {
        Float(point.x);
        Float(point.y);
    }
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 0;
};

std::uint64_t Fingerprint(const DrawList& list)
{
    static_assert(sizeof(DrawVertex) == 8 * sizeof(float), "vertices are hashed as plain bytes");
    ListHash hash;
    hash.Bytes(list.Vertices().data(), list.Vertices().size() * sizeof(DrawVertex));
    hash.Bytes(list.Indices().data(), list.Indices().size() * sizeof(std::uint32_t));
    for (const DrawCommand& command : list.Commands()) {
        hash.Mix(static_cast<std::uint64_t>(command.kind));
        switch (command.kind) {
        case DrawKind::Triangles:
            hash.Mix(reinterpret_cast<std::uintptr_t>(command.sprite));
            hash.Mix((static_cast<std::uint64_t>(command.firstIndex) << 32) | command.indexCount);
            break;
        case DrawKind::Text:
            hash.Bytes(command.text.data(), command.text.size());
            hash.Mix(static_cast<std::uint64_t>(command.fontSize));
            hash.Bytes(&command.color, sizeof(Color));
            for (const Vector2& corner : command.corners) {
                hash.Point(corner);
            }
            break;
        case DrawKind::PushClip:
            hash.Bytes(&command.clip, sizeof(Rect));
            break;
        case DrawKind::PopClip:
            break;
        }
    }
    return hash.Value();
}

std::optional<PointerButton> ButtonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return PointerButton::Left;
    case SDL_BUTTON_RIGHT:
        return PointerButton::Right;
    case SDL_BUTTON_MIDDLE:
        return PointerButton::Middle;
    default:
        return std::nullopt;
    }
}

} // namespace

struct SdlBackend::Impl {
    explicit Impl(SdlBackendOptions chosen);

    void UpdateTransform();
    void SyncTextInput(bool wanted);
    void WaitForFrame();
    void Handle(const SDL_Event& event, Application& app);
    void HandleWindow(const SDL_WindowEvent& event, Application& app);
    void Render(Application& app);
    // Every frame drawn whole on the window, skipped when its list equals the last one drawn.
    void RenderWhole(const DrawList& list);
    void SaveCaptures();
    void Presented();

    SdlBackendOptions options;
    SteadyClock clock;
    FakeKeyboardService keyboards;
    VideoSession video;
    ImageSession images;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    FontCache fonts;
    SdlFontMetrics metrics{fonts};
    std::unique_ptr<DrawListRenderer> drawer;
    std::unique_ptr<RetainedFrame> frame;
    CanvasTransform transform;

    struct Capture {
        std::filesystem::path file;
        Done done;
    };
    std::vector<Capture> captures;
    std::uint64_t lastFingerprint = 0;
    bool drawnOnce = false;
    bool redrawNeeded = true;
    bool textInputOn = false;
    double lastFrameStart = -1.0;
    std::uint64_t drawn = 0;
    std::uint64_t skipped = 0;
};

SdlBackend::Impl::Impl(SdlBackendOptions chosen)
    : options(std::move(chosen)),
      video(),
      images(),
      fonts(options.fontFile.empty() ? FontCache::BundledFont(Resources::DefaultRoot()) : options.fontFile)
{
    CheckDriver(options.allowOffscreen);
    const SDL_Point size = FitToDisplay(std::max(options.windowWidth, 1), std::max(options.windowHeight, 1));
    if (OnOffscreenDriver()) {
        // No screen to show on and no GPU to spare: SDL's own software renderer does the job.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    }
    // A software renderer writes straight into the window's pixels, without a GL stack behind.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const Uint32 fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen));
    if (!window) {
        Fail("The window could not be opened");
    }
    SetWindowIcon(window.get(), options.iconFile);
    // Where GL could only rasterise on the CPU, SDL's own software renderer (with the kept frame)
    // does better: known at once without a GPU device, else asked of the GL driver.
    const bool chooseSoftware = options.redrawChangesOnly && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr;
    if (!chooseSoftware || HasGpuDevice()) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
    }
    if (renderer && chooseSoftware && RasterisesOnTheCpu(renderer.get())) {
        renderer.reset();
        // The GL renderer made the window a GL one, which keeps the GL libraries loaded; a new
        // window lets them go.
        window.reset();
        window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                      size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window) {
            Fail("The window could not be opened");
        }
    }
    if (!renderer) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE | vsync));
    }
    if (!renderer) {
        Fail("No renderer could draw in the window");
    }
    if (options.minimumFrameSeconds < 0.0) {
        SDL_DisplayMode mode{};
        const int refresh = SDL_GetWindowDisplayMode(window.get(), &mode) == 0 ? mode.refresh_rate : 0;
        options.minimumFrameSeconds = 1.0 / (refresh > 0 ? refresh : 60);
    }
    drawer = std::make_unique<DrawListRenderer>(renderer.get(), fonts);
    drawer->SetClearColor(options.letterbox);
    SDL_RendererInfo picked{};
    const bool software = SDL_GetRendererInfo(renderer.get(), &picked) == 0 && std::string_view(picked.name) == "software";
    frame = std::make_unique<RetainedFrame>(renderer.get(), *drawer,
                                            software ? RetainedFrame::Keeping::OnTarget : RetainedFrame::Keeping::InTexture);
    // SDL switches text input on with the video subsystem; only a focused text field wants it.
    SDL_StopTextInput();
    UpdateTransform();

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetRendererOutputSize(renderer.get(), &pixelWidth, &pixelHeight);
    Log::Info(std::string("Video driver ") + SDL_GetCurrentVideoDriver() + ", renderer " + info.name +
              ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " with vsync" : " without vsync") + ", window " +
              std::to_string(size.x) + "x" + std::to_string(size.y) + " (" + std::to_string(pixelWidth) + "x" +
              std::to_string(pixelHeight) + " pixels)");
}

void SdlBackend::Impl::UpdateTransform()
{
    int pixelWidth = 0, pixelHeight = 0, width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer.get(), &pixelWidth, &pixelHeight);
    SDL_GetWindowSize(window.get(), &width, &height);
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        return; // minimised: keep the last transform
    }
    transform = CanvasTransform({1280.0f, 720.0f}, {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)},
                                {static_cast<float>(width), static_cast<float>(height)});
    redrawNeeded = true;
}

void SdlBackend::Impl::SyncTextInput(bool wanted)
{
    if (wanted == textInputOn) {
        return;
    }
    textInputOn = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// Sleeps until the frame's time has come or an event arrives. Under vsync a drawn frame has
// already waited in its present, so this waits only after frames that drew nothing.
void SdlBackend::Impl::WaitForFrame()
{
    const double interval = options.minimumFrameSeconds;
    if (interval > 0.0 && lastFrameStart >= 0.0) {
        // A little early rather than late, so that a frame paced by vsync never waits here.
        const double due = lastFrameStart + interval * 0.95;
        const double now = clock.Now();
        if (now < due) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil((due - now) * 1000.0)));
        }
    }
    lastFrameStart = clock.Now();
}

void SdlBackend::Impl::Handle(const SDL_Event& event, Application& app)
{
    Input& input = app.Input();
    switch (event.type) {
    case SDL_QUIT:
        app.Quit(0);
        break;
    case SDL_WINDOWEVENT:
        HandleWindow(event.window, app);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The kept frame's texture lost what it held (or the texture itself).
        frame->Recreate();
        redrawNeeded = true;
        break;
    case SDL_KEYDOWN:
        if (const auto key = KeyFromScancode(event.key.keysym.scancode)) {
            // An open stand-in keyboard takes its editing keys; the key still reaches the input.
            if (*key == Key::Backspace) {
                keyboards.EraseLast();
            } else if (*key == Key::Return || *key == Key::KeypadEnter) {
                keyboards.Submit();
            }
            input.PressKey(*key);
        }
        break;
    case SDL_KEYUP:
        if (const auto key = KeyFromScancode(event.key.keysym.scancode)) {
            input.ReleaseKey(*key);
        }
        break;
    case SDL_TEXTINPUT:
        // The window's text goes to the open stand-in for the phone keyboard, if there is one.
        if (!keyboards.Type(event.text.text) && textInputOn) {
            input.AppendText(event.text.text);
        }
        break;
    case SDL_MOUSEMOTION:
        input.MovePointer(transform.CanvasFromWindow({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        input.MovePointer(transform.CanvasFromWindow({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
        if (const auto button = ButtonOf(event.button.button)) {
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input.PressPointer(*button);
            } else {
                input.ReleasePointer(*button);
            }
        }
        break;
    case SDL_MOUSEWHEEL: {
        const float direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.Scroll({event.wheel.preciseX * direction, event.wheel.preciseY * direction});
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int width = 0, height = 0;
        SDL_GetWindowSize(window.get(), &width, &height);
        const Vector2 at = transform.CanvasFromWindow({event.tfinger.x * static_cast<float>(width), event.tfinger.y * static_cast<float>(height)});
        const int finger = static_cast<int>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) {
            input.BeginTouch(finger, at);
        } else if (event.type == SDL_FINGERMOTION) {
            input.MoveTouch(finger, at);
        } else {
            input.MoveTouch(finger, at);
            input.EndTouch(finger);
        }
        break;
    }
    default:
        break;
    }
}

void SdlBackend::Impl::HandleWindow(const SDL_WindowEvent& event, Application& app)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        UpdateTransform();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        redrawNeeded = true;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // The window's close button: a screen may ask first. Signals still quit at once, as
        // SDL_QUIT (closing the last window no longer raises it).
        app.RequestClose();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys released while another window has the focus never report their release here.
        app.Input().ReleaseAllKeys();
        break;
    default:
        break;
    }
}

void SdlBackend::Impl::Render(Application& app)
{
    const DrawList& list = BuildDrawList(app);
    if (!options.redrawChangesOnly) {
        RenderWhole(list);
        return;
    }
    if (redrawNeeded) {
        frame->Invalidate();
    }
    const bool changed = frame->Update(list, transform);
    if (options.skipUnchangedFrames && !changed && captures.empty()) {
        ++skipped;
        return;
    }
    frame->Show(list, transform);
    SaveCaptures();
    SDL_RenderPresent(renderer.get());
    redrawNeeded = false;
    Presented();
}

void SdlBackend::Impl::RenderWhole(const DrawList& list)
{
    const std::uint64_t fingerprint = Fingerprint(list);
    if (options.skipUnchangedFrames && drawnOnce && !redrawNeeded && captures.empty() && fingerprint == lastFingerprint) {
        ++skipped;
        return;
    }
    drawer->Draw(list, transform);
    SaveCaptures();
    SDL_RenderPresent(renderer.get());
    lastFingerprint = fingerprint;
    drawnOnce = true;
    redrawNeeded = false;
    Presented();
}

// The first frame on screen is logged: the moment a start-up ends for the player (the start-up
// benchmark times the client by this line).
void SdlBackend::Impl::Presented()
{
    if (++drawn == 1) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer.get(), &info);
        Log::Info(std::string("First frame shown, renderer ") + (info.name != nullptr ? info.name : "unknown"));
    }
}

// Reads the frame just drawn (before it is presented: afterwards the back buffer is undefined).
void SdlBackend::Impl::SaveCaptures()
{
    if (captures.empty()) {
        return;
    }
    std::vector<Capture> due = std::move(captures);
    captures.clear();
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer.get(), &width, &height);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    std::string error;
    if (!surface) {
        error = std::string("no memory for the picture: ") + SDL_GetError();
    } else if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) != 0) {
        error = std::string("the frame could not be read: ") + SDL_GetError();
    }
    for (Capture& capture : due) {
        std::string result = error;
        if (result.empty() && IMG_SavePNG(surface.get(), capture.file.c_str()) != 0) {
            result = "cannot write " + capture.file.string() + ": " + IMG_GetError();
        }
        if (result.empty()) {
            Log::Info("Screenshot " + capture.file.string() + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
        }
        if (capture.done) {
            capture.done(result);
        }
    }
}

SdlBackend::SdlBackend(SdlBackendOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

SdlBackend::~SdlBackend() = default;

const Clock& SdlBackend::GetClock() const { return _impl->clock; }

KeyboardService& SdlBackend::Keyboards() { return _impl->keyboards; }

void SdlBackend::PollInput(Application& app)
{
    _impl->SyncTextInput(app.Input().TextInputActive() || _impl->keyboards.Current() != nullptr);
    _impl->WaitForFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        _impl->Handle(event, app);
    }
}

void SdlBackend::Render(Application& app) { _impl->Render(app); }

void SdlBackend::CaptureNextFrame(std::filesystem::path file, Done done)
{
    _impl->captures.push_back({std::move(file), std::move(done)});
}

bool SdlBackend::Fullscreen() const { return (SDL_GetWindowFlags(_impl->window.get()) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlBackend::SetFullscreen(bool on)
{
    if (on == Fullscreen()) {
        return;
    }
    if (SDL_SetWindowFullscreen(_impl->window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("The window could not switch ") + (on ? "to" : "from") + " fullscreen: " + SDL_GetError());
        return;
    }
    _impl->UpdateTransform();
}

void SdlBackend::SetWindowScale(float scale)
{
    // SDL gives a window back its windowed size when it leaves fullscreen: the size set now.
    const SDL_Point size = FitToDisplay(std::max(1, static_cast<int>(std::lround(1280.0f * scale))),
                                        std::max(1, static_cast<int>(std::lround(720.0f * scale))));
    SDL_SetWindowSize(_impl->window.get(), size.x, size.y);
    if (!Fullscreen()) {
        SDL_SetWindowPosition(_impl->window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    _impl->UpdateTransform();
}

const FontMetrics& SdlBackend::Fonts() const { return _impl->metrics; }

std::string SdlBackend::VideoDriver() const
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

std::string SdlBackend::RendererName() const
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(_impl->renderer.get(), &info) == 0 ? info.name : "";
}

std::uint32_t SdlBackend::WindowId() const { return SDL_GetWindowID(_impl->window.get()); }

const CanvasTransform& SdlBackend::Transform() const { return _impl->transform; }

std::uint64_t SdlBackend::DrawnFrames() const { return _impl->drawn; }

std::uint64_t SdlBackend::SkippedFrames() const { return _impl->skipped; }

std::size_t SdlBackend::CachedTexts() const { return _impl->drawer->Texts().Size(); }

int SdlBackend::LastFrameBatches() const { return _impl->drawer->Batches(); }

} // namespace Tazmerin::Engine::Sdl
