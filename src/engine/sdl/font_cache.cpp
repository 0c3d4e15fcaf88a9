#include "engine/sdl/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Tazmerin::Engine::Sdl {

FontCache::FontCache(std::filesystem::path file) : _file(std::move(file))
{
    if (TTF_Init() != 0) { // counted: every FontCache starts and stops its own use of SDL2_ttf
        throw std::runtime_error(std::string("SDL2_ttf could not start: ") + TTF_GetError());
    }
    if (At(16) == nullptr) {
        const std::string error = TTF_GetError();
        TTF_Quit();
        throw std::runtime_error("Cannot open the font " + _file.string() + ": " + error);
    }
}

FontCache::~FontCache()
{
    for (const auto& [size, font] : _fonts) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

TTF_Font* FontCache::At(int pixelSize)
{
    pixelSize = std::max(pixelSize, 1);
    if (const auto found = _fonts.find(pixelSize); found != _fonts.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(_file.c_str(), pixelSize);
    if (font == nullptr) {
        return nullptr; // the file opened at 16 px in the constructor; a size cannot fail alone
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fonts.emplace(pixelSize, font);
    return font;
}

std::filesystem::path FontCache::BundledFont(const std::filesystem::path& assetsRoot)
{
    return assetsRoot / "fonts" / "DejaVuSans.ttf";
}

float SdlFontMetrics::LineWidth(std::string_view utf8, int fontSize) const
{
    TTF_Font* font = _fonts.At(fontSize);
    if (font == nullptr || utf8.empty()) {
        return 0.0f;
    }
    int width = 0;
    int height = 0;
    _terminated.assign(utf8); // SDL2_ttf wants a terminated string
    if (TTF_SizeUTF8(font, _terminated.c_str(), &width, &height) != 0) {
        return 0.0f;
    }
    return static_cast<float>(width);
}

float SdlFontMetrics::LineHeight(int fontSize) const
{
    TTF_Font* font = _fonts.At(fontSize);
    return font == nullptr ? 0.0f : static_cast<float>(TTF_FontLineSkip(font));
}

} // namespace Tazmerin::Engine::Sdl
