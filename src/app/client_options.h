// The client's command line: which scene to show, screenshots, scripts, the window and the
// server to play on.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "net/build_settings.h"

namespace Tazmerin {

struct ClientOptions {
    bool Gallery = false;
    // Empty unless --showcase: the dialog or overlay part to show alone.
    std::string Showcase;
    // --widest-text: a showcase's names, titles and chat are the widest the server lets through.
    bool WidestText = false;
    // Empty unless --language: "en" or "tr" for a showcase, whatever is stored.
    std::string Language;
    // Empty unless --screenshot: the PNG to write `ScreenshotAfter` seconds after start.
    std::filesystem::path Screenshot;
    double ScreenshotAfter = 0.0;
    // Empty unless --script.
    std::filesystem::path Script;
    bool AllowOffscreen = false;
    // --mobile: the phone's input paths on the desktop (the letter wheel follows a touch-like
    // pointer: the first touch, or the mouse standing in for it).
    bool Mobile = false;
    int WindowWidth = 1280;
    int WindowHeight = 720;
    // --window was given: its size wins over the stored UI scale.
    bool WindowGiven = false;
    // The game server and web addresses (--server, --key, ...).
    BuildSettings Settings;
};

constexpr int kExitUsage = 2;

// Fills `options` from the arguments. Returns an exit code when the program should end at once:
// 0 after --help or --version (printed to `out`), kExitUsage for a bad command line (the
// reason printed to `err`).
std::optional<int> ParseClientOptions(int argc, const char* const* argv, ClientOptions& options, std::ostream& out,
                                      std::ostream& err);

} // namespace Tazmerin
