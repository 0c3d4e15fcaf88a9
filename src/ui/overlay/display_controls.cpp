/*
 * Applies the display settings to the window and handles the F11 and F12 keys. F11 only stores the
 * new setting and raises OnDisplayChanged; the subscription then calls Apply, so a change raised
 * elsewhere takes the same path. F12 picks a free file name and asks for a capture of the next
 * frame. The capture's result is posted to the main thread, where it is logged and shown as a
 * banner.
 */
#include "ui/overlay/display_controls.h"

#include <system_error>

#include "engine/core/application.h"
#include "engine/script/frame_capture.h"
#include "engine/services/display.h"
#include "engine/services/log.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "ui/overlay/canvas_utilities.h"

namespace Engine = Tazmerin::Engine;

namespace {

void ShowBanner(const std::string& text)
{
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        overlay->ShowNotification(text, DisplayControls::kBannerSeconds);
    }
}

} // namespace

// openedScale is the scale the window already has, in percent. Storing it as applied keeps the
// first Apply from resizing the window to the size it was opened with.
DisplayControls::DisplayControls(Engine::Application& app, Engine::Display& display, Engine::FrameCapture& capture,
                                 std::filesystem::path picturesFolder, int openedScale)
    : _app(app), _display(display), _capture(capture), _pictures(std::move(picturesFolder)), _appliedScale(openedScale)
{
    _input = app.AddFrameHook(Engine::FramePhase::Input, [this] { OnInput(); });
    _changed = EventBus::OnDisplayChanged.Subscribe([this] { Apply(); });
}

// Only what changed: a window the player resized by hand keeps its size when fullscreen is
// switched.
void DisplayControls::Apply()
{
    // Compared with the last scale applied here, not with the window's size, which the player may
    // have changed. The setting is in percent: 150 becomes a factor of 1.5.
    if (const int scale = UserData::UIScale(); scale != _appliedScale) {
        _appliedScale = scale;
        _display.SetWindowScale(static_cast<float>(scale) / 100.0f);
    }
    if (const bool fullscreen = UserData::Fullscreen(); fullscreen != _display.Fullscreen()) {
        _display.SetFullscreen(fullscreen);
    }
}

void DisplayControls::OnInput()
{
    const Engine::Input& input = _app.Input();
    if (input.KeyDown(Engine::Key::F11)) {
        // Flips what the display is really doing, not the stored setting, so the key still works
        // as a switch if the two have drifted apart.
        UserData::SetFullscreen(!_display.Fullscreen());
        EventBus::OnDisplayChanged.Raise();
    }
    if (input.KeyDown(Engine::Key::F12)) {
        TakeScreenshot();
    }
}

std::filesystem::path DisplayControls::ScreenshotFile(const std::filesystem::path& folder, std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // strftime returns the number of characters written, which gives the string its length; the
    // stamp takes 19 of the 32 bytes.
    const std::string base = "tazmerin-" + std::string(stamp, std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local));
    std::filesystem::path file = folder / (base + ".png");
    std::error_code error;
    // A second picture within the same second gets the suffix -2, the next one -3. If the file
    // system cannot be asked, exists returns false and the loop ends with the current name.
    for (int copy = 2; std::filesystem::exists(file, error); ++copy) {
        file = folder / (base + "-" + std::to_string(copy) + ".png");
    }
    return file;
}

void DisplayControls::TakeScreenshot()
{
    std::error_code error;
    std::filesystem::create_directories(_pictures, error);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder is already there.
    if (error) {
        Engine::Log::Error("The screenshot folder " + _pictures.string() + " could not be made: " + error.message());
        ShowBanner(Language::Get("SCREENSHOT_FAILED", {_pictures.string()}));
        return;
    }
    const std::filesystem::path file = ScreenshotFile(_pictures, std::time(nullptr));
    // The picture is written while the frame is drawn; the banner waits for the next frame.
    _capture.CaptureNextFrame(file, [this, file](const std::string& failure) {
        _app.MainThread().Post([file, failure] { ReportScreenshot(file, failure); });
    });
}

void DisplayControls::ReportScreenshot(const std::filesystem::path& file, const std::string& failure)
{
    // An empty failure text means that the picture was saved.
    if (!failure.empty()) {
        Engine::Log::Error("The screenshot " + file.string() + " could not be saved: " + failure);
        ShowBanner(Language::Get("SCREENSHOT_FAILED", {file.string()}));
        return;
    }
    Engine::Log::Info("Screenshot saved: " + file.string());
    ShowBanner(Language::Get("SCREENSHOT_SAVED", {file.string()}));
}
