#include "engine/sdl/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <system_error>

#include "text/utf8.h"

namespace Tazmerin::Engine::Sdl {

FontCache::FontCache(std::filesystem::path file, std::filesystem::path fallback) : _file(std::move(file))
{
    std::error_code error;
    if (!fallback.empty() && std::filesystem::is_regular_file(fallback, error)) {
        _fallbackFile = std::move(fallback);
    }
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
    for (const auto& [size, font] : _fallbacks) {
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

TTF_Font* FontCache::FallbackAt(int pixelSize)
{
    if (_fallbackFile.empty()) {
        return nullptr;
    }
    pixelSize = std::max(pixelSize, 1);
    if (const auto found = _fallbacks.find(pixelSize); found != _fallbacks.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(_fallbackFile.c_str(), pixelSize);
    if (font == nullptr) {
        _fallbackFile.clear(); // unreadable after all: the bundled font's box stays
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fallbacks.emplace(pixelSize, font);
    return font;
}

std::vector<FontCache::Run> FontCache::Runs(std::string_view utf8, int pixelSize)
{
    std::vector<Run> runs;
    TTF_Font* main = At(pixelSize);
    if (main == nullptr) {
        return runs;
    }
    TTF_Font* fallback = FallbackAt(pixelSize);
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (fallback == nullptr || ascii) {
        runs.push_back({std::string(utf8), main});
        return runs;
    }
    for (std::size_t offset = 0; offset < utf8.size();) {
        const std::size_t start = offset;
        const char32_t codePoint = Tazmerin::Utf8::NextCodePoint(utf8, offset);
        TTF_Font* font = main;
        if (fallback != nullptr && TTF_GlyphIsProvided32(main, static_cast<Uint32>(codePoint)) == 0 &&
            TTF_GlyphIsProvided32(fallback, static_cast<Uint32>(codePoint)) != 0) {
            font = fallback;
        }
        if (runs.empty() || runs.back().font != font) {
            runs.push_back({std::string(), font});
        }
        runs.back().text.append(utf8.substr(start, offset - start));
    }
    return runs;
}

int FontCache::LineWidth(std::string_view utf8, int pixelSize)
{
    int total = 0;
    for (const Run& run : Runs(utf8, pixelSize)) {
        int width = 0;
        int height = 0;
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height) == 0) {
            total += width;
        }
    }
    return total;
}

SDL_Surface* FontCache::RenderLine(std::string_view utf8, int pixelSize)
{
    const std::vector<Run> runs = Runs(utf8, pixelSize);
    if (runs.empty()) {
        return nullptr;
    }
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    if (runs.size() == 1) {
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(runs.front().font, runs.front().text.c_str(), kWhite);
        SDL_Surface* line = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(rendered);
        return line;
    }
    // Runs of both fonts side by side, on the bundled font's baseline.
    TTF_Font* main = At(pixelSize);
    const int ascent = TTF_FontAscent(main);
    std::vector<SDL_Surface*> pieces;
    int width = 0;
    int height = TTF_FontHeight(main);
    for (const Run& run : runs) {
        SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), kWhite);
        pieces.push_back(piece);
        if (piece != nullptr) {
            width += piece->w;
            height = std::max(height, ascent - TTF_FontAscent(run.font) + piece->h);
        }
    }
    SDL_Surface* line = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int x = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SDL_Surface* piece = pieces[i];
        if (piece == nullptr) {
            continue;
        }
        if (line != nullptr) {
            SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, std::max(0, ascent - TTF_FontAscent(runs[i].font)), piece->w, piece->h};
            SDL_BlitSurface(piece, nullptr, line, &at);
        }
        x += piece->w;
        SDL_FreeSurface(piece);
    }
    return line;
}

std::filesystem::path FontCache::BundledFont(const std::filesystem::path& assetsRoot)
{
    return assetsRoot / "fonts" / "DejaVuSans.ttf";
}

std::filesystem::path FontCache::SystemFallbackFont()
{
    // Debian's fonts-symbola: outlines for symbols and most emoji, drawn like any other glyph.
    static const std::array<const char*, 2> kCandidates{
        "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
        "/usr/share/fonts/truetype/ancient-scripts/Symbola.ttf",
    };
    for (const char* candidate : kCandidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return {};
}

float SdlFontMetrics::LineWidth(std::string_view utf8, int fontSize) const
{
    if (utf8.empty() || _fonts.At(fontSize) == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(_fonts.LineWidth(utf8, fontSize));
}

float SdlFontMetrics::LineHeight(int fontSize) const
{
    TTF_Font* font = _fonts.At(fontSize);
    return font == nullptr ? 0.0f : static_cast<float>(TTF_FontLineSkip(font));
}

} // namespace Tazmerin::Engine::Sdl
