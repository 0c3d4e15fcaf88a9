// The bundled font opened at each pixel size in use (SDL2_ttf fixes a font's size when it opens
// it), and the text measurement the UI lays out with, taken from the same font objects.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/font_metrics.h"

typedef struct _TTF_Font TTF_Font;

namespace Tazmerin::Engine::Sdl {

class FontCache {
public:
    // Throws std::runtime_error when SDL2_ttf cannot start or the font file cannot be opened.
    explicit FontCache(std::filesystem::path file);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (at least 1), opened on first use.
    TTF_Font* At(int pixelSize);
    const std::filesystem::path& File() const { return _file; }

    // The bundled regular face under a resource root.
    static std::filesystem::path BundledFont(const std::filesystem::path& assetsRoot);

private:
    std::filesystem::path _file;
    std::map<int, TTF_Font*> _fonts;
};

class SdlFontMetrics final : public FontMetrics {
public:
    explicit SdlFontMetrics(FontCache& fonts) : _fonts(fonts) {}

    float LineWidth(std::string_view utf8, int fontSize) const override;
    float LineHeight(int fontSize) const override;

private:
    FontCache& _fonts;
    mutable std::string _terminated; // reused between calls
};

} // namespace Tazmerin::Engine::Sdl
