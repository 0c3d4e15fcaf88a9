// The bundled font opened at each pixel size in use (SDL2_ttf fixes a font's size when it opens
// it), and the text measurement the UI lays out with, taken from the same font objects. A
// fallback font (symbols and emoji, from the system when one is installed) draws the characters
// the bundled font lacks; without one they stay the bundled font's empty box.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font_metrics.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace Tazmerin::Engine::Sdl {

class FontCache {
public:
    // Throws std::runtime_error when SDL2_ttf cannot start or the font file cannot be opened.
    // `fallback` may be empty or name a missing file: then there is none.
    explicit FontCache(std::filesystem::path file, std::filesystem::path fallback = SystemFallbackFont());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (at least 1), opened on first use.
    TTF_Font* At(int pixelSize);
    const std::filesystem::path& File() const { return _file; }
    // The fallback font at `pixelSize`, or null when there is none.
    TTF_Font* FallbackAt(int pixelSize);
    bool HasFallback() const { return !_fallbackFile.empty(); }

    // A line in white on a clear ARGB8888 surface (the caller frees it), each character in the
    // first font that has it; null when nothing could be drawn.
    SDL_Surface* RenderLine(std::string_view utf8, int pixelSize);
    // The width of a line drawn by RenderLine.
    int LineWidth(std::string_view utf8, int pixelSize);

    // The bundled regular face under a resource root.
    static std::filesystem::path BundledFont(const std::filesystem::path& assetsRoot);
    // The first symbol or emoji font of the system that is installed (fonts-symbola), or empty.
    static std::filesystem::path SystemFallbackFont();

private:
    struct Run {
        std::string text;
        TTF_Font* font;
    };
    // The line cut where the font that draws it changes.
    std::vector<Run> Runs(std::string_view utf8, int pixelSize);

    std::filesystem::path _file;
    std::filesystem::path _fallbackFile;
    std::map<int, TTF_Font*> _fonts;
    std::map<int, TTF_Font*> _fallbacks;
};

class SdlFontMetrics final : public FontMetrics {
public:
    explicit SdlFontMetrics(FontCache& fonts) : _fonts(fonts) {}

    float LineWidth(std::string_view utf8, int fontSize) const override;
    float LineHeight(int fontSize) const override;

private:
    FontCache& _fonts;
};

} // namespace Tazmerin::Engine::Sdl
