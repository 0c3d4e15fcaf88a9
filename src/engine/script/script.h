// A script of steps that drives a running client the way a user would, one step per line:
//   wait SECONDS · click NODE · type TEXT · key KEY · screenshot FILE · quit [CODE]
//   press NODE · move NODE · release   (a drag: the pointer goes down, moves while held, comes up)
// Blank lines and lines starting with '#' are skipped. Every line is checked before anything
// runs, so a mistyped step, key or number stops the script before its first step.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"

namespace Tazmerin::Engine {

struct ScriptStep {
    enum class Kind { Wait, Click, Type, Key, Screenshot, Quit, Press, Move, Release };

    Kind kind = Kind::Wait;
    int line = 0;        // 1-based line of the script it came from
    double seconds = 0;  // Wait
    std::string text;    // Click, Press, Move: node name or path; Type: UTF-8 text; Screenshot: file
    Engine::Key key{};   // Key
    int exitCode = 0;    // Quit

    bool operator==(const ScriptStep&) const = default;
};

struct ScriptError {
    int line = 0; // 0 when the error concerns the whole script (an unreadable file)
    std::string message;

    bool operator==(const ScriptError&) const = default;
};

struct Script {
    // Where the steps came from, for messages ("smoke.txt:4: ...").
    std::string source;
    std::vector<ScriptStep> steps;
    // Every bad line; a script with errors must not run.
    std::vector<ScriptError> errors;

    bool Ok() const { return errors.empty(); }
    // "source:line: message", the way compilers point at a line.
    std::string Describe(const ScriptError& error) const;
};

// The text after a step's name is its argument, with surrounding blanks removed; `type` takes
// it literally (it may hold spaces and any UTF-8 text, but must be valid UTF-8).
Script ParseScript(std::string_view text, std::string source = "script");
// An unreadable file gives a script with one error.
Script LoadScript(const std::filesystem::path& file);

} // namespace Tazmerin::Engine
