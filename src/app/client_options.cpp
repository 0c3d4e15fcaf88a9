/*
 * Describes the client's flags to CLI11, parses the arguments and leaves the result in the
 * caller's ClientOptions. Most flags write straight into their field; --window goes through a
 * local string, because one text fills two numbers and a marker. The flags must all be registered
 * before the parse, and a parse error becomes an exit code.
 */
#include "app/client_options.h"

#include "app/showcase_scenes.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>
#include <string>

namespace Tazmerin {
namespace {

// "1600x900" as a width and a height, each from 1 to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    const auto separator = text.find('x');
    if (separator == std::string::npos) {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars stops at the first character that is no digit, so comparing ptr with the expected
    // end rejects "16a0x900" and "1x2x3". The numbers go straight to the outputs, which may change
    // even when the result is false.
    const auto first = std::from_chars(begin, begin + separator, width);
    const auto second = std::from_chars(begin + separator + 1, end, height);
    return first.ec == std::errc() && first.ptr == begin + separator && second.ec == std::errc() && second.ptr == end &&
           width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
}

} // namespace

std::optional<int> ParseClientOptions(int argc, const char* const* argv, ClientOptions& options, std::ostream& out,
                                      std::ostream& err)
{
    CLI::App app{"Tazmerin, the word-bomb game's client."};
    app.set_version_flag("--version", "tazmerin " TAZMERIN_VERSION);
    CLI::Option* gallery =
        app.add_flag("--gallery", options.Gallery, "Show the gallery of interface controls instead of the game");
    app.add_option("--showcase", options.Showcase, "Show one dialog or overlay part on its own, for looking at it")
        ->type_name("NAME")
        ->check(CLI::IsMember(ShowcaseNames()))
        ->excludes(gallery);
    app.add_flag("--widest-text", options.WidestText,
                 "A showcase shows the widest names, titles and chat the server lets through");
    app.add_option("--language", options.Language, "The interface language of a showcase: en or tr")
        ->type_name("LANGUAGE")
        ->check(CLI::IsMember({"en", "tr"}));
    CLI::Option* screenshot = app.add_option("--screenshot", options.Screenshot, "Write a PNG of the window, then quit")
                                  ->type_name("FILE");
    app.add_option("--after", options.ScreenshotAfter, "Seconds to wait before the screenshot (default 0)")
        ->type_name("SECONDS")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot);
    // A screenshot is played as a script of its own, so only one of the two can be given.
    app.add_option("--script", options.Script, "Play the steps of a script file (wait, click, type, key, screenshot, quit)")
        ->type_name("FILE")
        ->excludes(screenshot);
    app.add_flag("--allow-offscreen", options.AllowOffscreen, "Run without a display on SDL's offscreen driver");
    app.add_flag("--mobile", options.Mobile, "Use the phone's input paths (the letter wheel follows a touch-like pointer)");
    // CLI11 fills this string by reference during the parse, so it has to live until then.
    std::string window;
    app.add_option("--window", window, "The window's initial size, such as 1600x900 (default 1280x720)")
        ->type_name("WIDTHxHEIGHT")
        ->check([](const std::string& text) {
            int width = 0, height = 0;
            return ParseWindowSize(text, width, height) ? std::string() : "expected WIDTHxHEIGHT, such as 1600x900";
        });
    AddBuildSettingFlags(app, options.Settings);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version requests also arrive as exceptions, for which exit returns 0. Other
        // CLI11 codes are folded into kExitUsage.
        const int code = app.exit(error, out, err);
        return code == 0 ? 0 : kExitUsage;
    }
    if (!window.empty()) {
        // The check has already accepted this text, so the result needs no test.
        ParseWindowSize(window, options.WindowWidth, options.WindowHeight);
        options.WindowGiven = true;
    }
    return std::nullopt;
}

} // namespace Tazmerin
