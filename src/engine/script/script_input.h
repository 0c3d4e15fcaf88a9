// How a script's gestures reach the application. The direct form writes them into the frame's
// input; a real backend may post them as platform events instead, so that they take the same
// road as a user's (window coordinates, key codes, text events).
#pragma once

#include <string_view>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace Tazmerin::Engine {

class ScriptInput {
public:
    virtual ~ScriptInput() = default;
    // `input` is the frame's input, at the start of its input step; `position` is in canvas
    // coordinates.
    virtual void MovePointer(Input& input, Vector2 position) = 0;
    virtual void PressPointer(Input& input) = 0;
    virtual void ReleasePointer(Input& input) = 0;
    virtual void PressKey(Input& input, Key key) = 0;
    virtual void ReleaseKey(Input& input, Key key) = 0;
    virtual void TypeText(Input& input, std::string_view utf8) = 0;
};

class DirectScriptInput final : public ScriptInput {
public:
    void MovePointer(Input& input, Vector2 position) override { input.MovePointer(position); }
    void PressPointer(Input& input) override { input.PressPointer(PointerButton::Left); }
    void ReleasePointer(Input& input) override { input.ReleasePointer(PointerButton::Left); }
    void PressKey(Input& input, Key key) override { input.PressKeyAndType(key); }
    void ReleaseKey(Input& input, Key key) override { input.ReleaseKey(key); }
    void TypeText(Input& input, std::string_view utf8) override { input.AppendText(utf8); }
};

} // namespace Tazmerin::Engine
