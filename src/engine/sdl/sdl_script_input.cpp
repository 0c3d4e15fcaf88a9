/*
 * Turns scripted gestures into SDL events, pushed on the event queue and stamped with the
 * backend's window id. MovePointer keeps its rounded window point in `_x` and `_y`, and PostButton
 * reuses that point, so a script moves first and then presses; before the first move, buttons act
 * at 0, 0. The Input arguments go unused, as the effect comes through the queue.
 */
#include "engine/sdl/sdl_script_input.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/sdl/canvas_transform.h"
#include "engine/sdl/key_map.h"
#include "engine/sdl/sdl_backend.h"
#include "text/utf8.h"

namespace Tazmerin::Engine::Sdl {

void SdlScriptInput::MovePointer(Input&, Vector2 position)
{
    const Vector2 point = _backend.Transform().WindowFromCanvas(position);
    _x = static_cast<int>(std::lround(point.x));
    _y = static_cast<int>(std::lround(point.y));
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = _backend.WindowId();
    event.motion.x = _x;
    event.motion.y = _y;
    SDL_PushEvent(&event);
}

void SdlScriptInput::PressPointer(Input&) { PostButton(true); }

void SdlScriptInput::ReleasePointer(Input&) { PostButton(false); }

void SdlScriptInput::PressKey(Input&, Key key) { PostKey(key, true); }

void SdlScriptInput::ReleaseKey(Input&, Key key) { PostKey(key, false); }

// One event per piece that fits SDL's text field, cut between code points.
void SdlScriptInput::TypeText(Input&, std::string_view utf8)
{
    // One byte stays free for the terminating null, which the zeroed event already holds: SDL2's
    // 32-byte field takes pieces of up to 31 bytes.
    constexpr std::size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
    while (!utf8.empty()) {
        const std::size_t length = Tazmerin::Utf8::CutToUtf8Bytes(utf8, kRoom).size();
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = _backend.WindowId();
        std::memcpy(event.text.text, utf8.data(), length);
        SDL_PushEvent(&event);
        utf8.remove_prefix(length);
    }
}

void SdlScriptInput::PostButton(bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = _backend.WindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Two quick presses stay two single clicks, since the count is set here and not measured.
    event.button.clicks = 1;
    event.button.x = _x;
    event.button.y = _y;
    SDL_PushEvent(&event);
}

void SdlScriptInput::PostKey(Key key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = _backend.WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The scancode must be set first: the keycode is looked up from it in the current keyboard
    // layout.
    event.key.keysym.scancode = ScancodeFromKey(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

} // namespace Tazmerin::Engine::Sdl
