/*
 * Turns script text into a list of checked steps and a list of errors, without running anything.
 * LoadScript reads a file whole and hands it to ParseScript, which cuts the text into lines,
 * splits each into a name and an argument, and lets ParseStep judge the pair. A bad line adds an
 * error and parsing goes on, so one pass reports all of them.
 */
#include "engine/script/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/services/json_text.h"

namespace Tazmerin::Engine {
namespace {

// The carriage return counts as a blank so that lines ending in CR LF parse like those ending in
// LF. The newline is absent because ParseScript has already cut the text there.
constexpr std::string_view kBlanks = " \t\r";

// The result is a view into `text`, not a copy; text made of blanks alone gives an empty view.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The whole text must be a number: "1.5s" fails because parsing stops before the end. from_chars
// also accepts "inf" and "nan", which the finite test refuses.
bool ParseNumber(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A number too large for an int is refused rather than wrapped, since from_chars then reports an
// error.
bool ParseInteger(std::string_view text, int& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// One line's step, or the reason it is not one.
struct LineResult {
    ScriptStep step;
    std::string error;
};

// On an error the step may be half filled, so the caller has to look at `error` before using it.
LineResult ParseStep(std::string_view name, std::string_view argument)
{
    LineResult result;
    ScriptStep& step = result.step;
    if (name == "wait") {
        step.kind = ScriptStep::Kind::Wait;
        if (!ParseNumber(argument, step.seconds) || step.seconds < 0) {
            result.error = "wait needs a number of seconds (0 or more), not '" + std::string(argument) + "'";
        }
    } else if (name == "click") {
        step.kind = ScriptStep::Kind::Click;
        step.text = argument;
        if (argument.empty()) {
            result.error = "click needs a node name or path";
        }
    } else if (name == "press" || name == "move") {
        step.kind = name == "press" ? ScriptStep::Kind::Press : ScriptStep::Kind::Move;
        step.text = argument;
        if (argument.empty()) {
            result.error = std::string(name) + " needs a node name or path";
        }
    } else if (name == "release") {
        step.kind = ScriptStep::Kind::Release;
        if (!argument.empty()) {
            result.error = "release takes nothing, not '" + std::string(argument) + "'";
        }
    } else if (name == "type") {
        step.kind = ScriptStep::Kind::Type;
        step.text = argument;
        if (argument.empty()) {
            result.error = "type needs a text";
        } else if (!IsJsonText(argument)) { // the JSON writer accepts exactly the valid UTF-8 texts
            result.error = "type needs UTF-8 text";
        }
    } else if (name == "key") {
        step.kind = ScriptStep::Kind::Key;
        if (!ParseKey(argument, step.key)) {
            result.error = "unknown key '" + std::string(argument) + "' (names such as A, Return, KeypadEnter, F1)";
        }
    } else if (name == "screenshot") {
        step.kind = ScriptStep::Kind::Screenshot;
        step.text = argument;
        if (argument.empty()) {
            result.error = "screenshot needs a file name";
        }
    } else if (name == "quit") {
        step.kind = ScriptStep::Kind::Quit;
        // A bare `quit` skips the parsing and keeps the step's default code of 0. The range is
        // tested after parsing, so 255 passes and 256 does not.
        if (!argument.empty() && (!ParseInteger(argument, step.exitCode) || step.exitCode < 0 || step.exitCode > 255)) {
            result.error = "quit takes an exit code from 0 to 255, not '" + std::string(argument) + "'";
        }
    } else {
        result.error = "unknown step '" + std::string(name) +
                       "' (expected wait, click, press, move, release, type, key, screenshot or quit)";
    }
    return result;
}

} // namespace

std::string Script::Describe(const ScriptError& error) const
{
    if (error.line <= 0) {
        return source + ": " + error.message;
    }
    return source + ":" + std::to_string(error.line) + ": " + error.message;
}

// For "type  a  b" the name is "type" and the argument "a  b": blanks around the argument go,
// those inside it stay.
Script ParseScript(std::string_view text, std::string source)
{
    Script script;
    script.source = std::move(source);
    int lineNumber = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view raw = text.substr(0, newline);
        // A last line without a newline leaves `text` empty, which ends the loop.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // Counted before blank lines and '#' lines are skipped, so the numbers match the file's
        // own.
        ++lineNumber;

        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto nameEnd = line.find_first_of(kBlanks);
        const std::string_view name = line.substr(0, nameEnd);
        const std::string_view argument = nameEnd == std::string_view::npos ? std::string_view() : Trim(line.substr(nameEnd));
        LineResult parsed = ParseStep(name, argument);
        if (!parsed.error.empty()) {
            script.errors.push_back({lineNumber, std::move(parsed.error)});
            continue;
        }
        parsed.step.line = lineNumber;
        script.steps.push_back(std::move(parsed.step));
    }
    return script;
}

Script LoadScript(const std::filesystem::path& file)
{
    std::error_code error;
    std::ifstream stream;
    // The error_code overload reports a failed lookup as false instead of throwing. A directory or
    // a missing file then leaves the stream closed and ends in the error below.
    if (std::filesystem::is_regular_file(file, error)) {
        stream.open(file, std::ios::binary);
    }
    std::string text;
    if (stream.is_open()) {
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    if (!stream.is_open() || stream.bad()) {
        Script script;
        script.source = file.string();
        script.errors.push_back({0, "cannot read the script file"});
        return script;
    }
    return ParseScript(text, file.string());
}

} // namespace Tazmerin::Engine
