/*
 * Copies text between SDL's clipboard and std::string, so that callers never hold or free SDL's
 * memory.
 */
#include "engine/sdl/sdl_clipboard.h"

#include <SDL.h>

#include <string>

#include "engine/services/log.h"

namespace Tazmerin::Engine::Sdl {

std::string SdlClipboard::GetText() const
{
    char* text = SDL_GetClipboardText(); // "" when there is none; always to be freed
    if (text == nullptr) {
        return {};
    }
    std::string copy(text);
    SDL_free(text);
    return copy;
}

void SdlClipboard::SetText(std::string_view text)
{
    // A string_view need not end in a null, hence the copy for SDL's C string.
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        Log::Error(std::string("The clipboard could not take the text: ") + SDL_GetError());
    }
}

} // namespace Tazmerin::Engine::Sdl
