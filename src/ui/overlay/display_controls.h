// The window's keys and settings for the whole run: F11 switches fullscreen (and stores it), F12
// saves a screenshot in the player's pictures folder and a banner says where; a stored setting
// (fullscreen, UI scale) that changes (EventBus::OnDisplayChanged, raised by the settings popup)
// is applied to the window at once. The window opens with the stored settings already.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/event.h"

namespace Tazmerin::Engine {
class Application;
class Display;
class FrameCapture;
} // namespace Tazmerin::Engine

class DisplayControls {
public:
    static constexpr int kBannerSeconds = 4;

    // The window is as the stored settings say, or `openedScale` is not the stored one (a
    // window size given on the command line): it keeps that size until the scale is changed.
    DisplayControls(Tazmerin::Engine::Application& app, Tazmerin::Engine::Display& display,
                    Tazmerin::Engine::FrameCapture& capture, std::filesystem::path picturesFolder, int openedScale);
    DisplayControls(const DisplayControls&) = delete;
    DisplayControls& operator=(const DisplayControls&) = delete;

    // The file a screenshot taken at `now` goes to: tazmerin-YYYY-MM-DD_HH-MM-SS.png in the
    // folder (local time), with -2, -3 ... when that name is taken.
    static std::filesystem::path ScreenshotFile(const std::filesystem::path& folder, std::time_t now);

private:
    void OnInput();
    void Apply();
    void TakeScreenshot();
    static void ReportScreenshot(const std::filesystem::path& file, const std::string& failure);

    Tazmerin::Engine::Application& _app;
    Tazmerin::Engine::Display& _display;
    Tazmerin::Engine::FrameCapture& _capture;
    std::filesystem::path _pictures;
    int _appliedScale;
    Tazmerin::Engine::Subscription _input;
    Tazmerin::Engine::Subscription _changed;
};
