// The client's command line: which scene to show, screenshots, scripts and the window.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace Tazmerin {

struct ClientOptions {
    bool Gallery = false;
    // Empty unless --screenshot: the PNG to write `ScreenshotAfter` seconds after start.
    std::filesystem::path Screenshot;
    double ScreenshotAfter = 0.0;
    // Empty unless --script.
    std::filesystem::path Script;
    bool AllowOffscreen = false;
    int WindowWidth = 1280;
    int WindowHeight = 720;
};

constexpr int kExitUsage = 2;

// Fills `options` from the arguments. Returns an exit code when the program should end at once:
// 0 after --help or --version (printed to `out`), kExitUsage for a bad command line (the
// reason printed to `err`).
std::optional<int> ParseClientOptions(int argc, const char* const* argv, ClientOptions& options, std::ostream& out,
                                      std::ostream& err);

} // namespace Tazmerin
