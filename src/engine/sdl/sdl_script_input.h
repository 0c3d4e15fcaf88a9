// Scripted gestures posted as SDL events to the backend's window, so that they take the user's
// road: canvas positions become window points, keys become scancodes, text becomes text-input
// events (which SDL drops, as for a user, while no text field has the focus).
#pragma once

#include "engine/script/script_input.h"

namespace Tazmerin::Engine::Sdl {

class SdlBackend;

class SdlScriptInput final : public ScriptInput {
public:
    explicit SdlScriptInput(SdlBackend& backend) : _backend(backend) {}

    void MovePointer(Input& input, Vector2 position) override;
    void PressPointer(Input& input) override;
    void ReleasePointer(Input& input) override;
    void PressKey(Input& input, Key key) override;
    void ReleaseKey(Input& input, Key key) override;
    void TypeText(Input& input, std::string_view utf8) override;

private:
    void PostButton(bool down);
    void PostKey(Key key, bool down);

    SdlBackend& _backend;
    int _x = 0;
    int _y = 0;
};

} // namespace Tazmerin::Engine::Sdl
