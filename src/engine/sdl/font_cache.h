// The bundled font opened at each pixel size in use (SDL2_ttf fixes a font's size when it opens
// it), and the text measurement the UI lays out with, taken from the same font objects. A chain
// of fallback fonts (symbols and emoji, then Chinese, Japanese and Korean, from the system when
// they are installed) draws the characters the bundled font lacks, each character in the first
// font of the chain that has it; a character no font has stays the bundled font's empty box.
// Right-to-left runs (Hebrew, Arabic) are shaped right to left with their script, so that
// Arabic letters join, and the runs of a line are placed in bidirectional order. A line of
// ASCII is drawn and measured in one piece with the bundled font, as it always was.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font_metrics.h"
#include "engine/render/text_runs.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace Tazmerin::Engine::Sdl {

class FontCache {
public:
    // Throws std::runtime_error when SDL2_ttf cannot start or the font file cannot be opened.
    // The fallbacks in the order they are tried; an empty path or a missing file is left out.
    explicit FontCache(std::filesystem::path file, std::vector<std::filesystem::path> fallbacks = SystemFallbackFonts());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (at least 1), opened on first use.
    TTF_Font* At(int pixelSize);
    const std::filesystem::path& File() const { return _file; }
    bool HasFallback() const { return _chain.size() > 1; }
    // The fallback files in use, in the order they are tried.
    std::vector<std::filesystem::path> Fallbacks() const;

    // A line in white on a clear ARGB8888 surface (the caller frees it), each character in the
    // first font that has it; null when nothing could be drawn.
    SDL_Surface* RenderLine(std::string_view utf8, int pixelSize);
    // The width of a line drawn by RenderLine.
    int LineWidth(std::string_view utf8, int pixelSize);

    // The bundled regular face under a resource root.
    static std::filesystem::path BundledFont(const std::filesystem::path& assetsRoot);
    // The symbol and emoji font of the system (fonts-symbola), or empty when it is not installed.
    static std::filesystem::path SymbolFont();
    // The font of the system for Chinese, Japanese and Korean (fonts-wqy-microhei), or empty.
    static std::filesystem::path CjkFont();
    // The font of the system for Thai (fonts-tlwg-garuda-ttf), or empty.
    static std::filesystem::path ThaiFont();
    // The installed ones of the three, symbols first.
    static std::vector<std::filesystem::path> SystemFallbackFonts();

private:
    struct Run {
        std::string text;
        TTF_Font* font;
        TextDirection direction;
        std::string_view script;
    };
    // One file of the chain, opened at each size in use.
    struct Face {
        std::filesystem::path file;
        std::map<int, TTF_Font*> sizes;
    };
    // The face of the chain at `pixelSize`, or null when its file cannot be opened (a fallback
    // that cannot is then dropped from the chain).
    TTF_Font* FaceAt(std::size_t face, int pixelSize);
    // The line cut where the direction or the font that draws it changes, from left to right.
    void Runs(std::string_view utf8, int pixelSize, std::vector<Run>& out);
    // The width of one run, shaped the way RenderRun draws it.
    static int RunWidth(const Run& run);
    static SDL_Surface* RenderRun(const Run& run);

    std::filesystem::path _file;
    std::vector<Face> _chain; // the bundled font first
    std::vector<Run> _runs;   // reused by each line
    std::vector<DirectedRun> _directed;
    std::vector<FontRun> _pieces;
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
