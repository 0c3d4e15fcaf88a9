/*
 * Opens fonts through SDL2_ttf at the pixel sizes asked for, keeps them open, and measures or
 * renders single lines of UTF-8 text. A line is first cut into runs of one font, direction and
 * script, listed from left to right. Measuring adds up the run widths and rendering sets the run
 * pictures side by side, so both work from the same split. The main font is face 0 of a chain,
 * with the fallbacks behind it. The cache closes its fonts itself, while a rendered surface
 * belongs to the caller.
 */
#include "engine/sdl/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

#include "text/utf8.h"

namespace Tazmerin::Engine::Sdl {

namespace {

// A font set up to shape one run, put back to left to right and the default script after it.
// Left-to-right runs leave the font as it is.
class Shaping {
public:
    Shaping(TTF_Font* font, TextDirection direction, std::string_view script) : _font(font)
    {
        if (direction == TextDirection::RightToLeft) {
            _changed = true;
            TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
            // SDL2_ttf needs a terminated string, which a string_view does not promise, hence the
            // copy. "Zzzz" is the ISO 15924 code for an unknown script.
            const std::string tag(script.empty() ? std::string_view("Zzzz") : script);
            TTF_SetFontScriptName(font, tag.c_str());
        }
    }
    ~Shaping()
    {
        // The font is shared through the cache, and left-to-right runs set no direction of their
        // own, so one left behind here would carry over into them.
        if (_changed) {
            TTF_SetFontDirection(_font, TTF_DIRECTION_LTR);
            TTF_SetFontScriptName(_font, "Zzzz");
        }
    }
    Shaping(const Shaping&) = delete;
    Shaping& operator=(const Shaping&) = delete;

private:
    TTF_Font* _font;
    bool _changed = false;
};

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80. Empty text counts as ASCII.
bool IsAscii(std::string_view utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

FontCache::FontCache(std::filesystem::path file, std::vector<std::filesystem::path> fallbacks) : _file(std::move(file))
{
    // The main file must stay at index 0: FaceAt never drops that face, and Fallbacks skips it.
    _chain.push_back({_file, {}});
    for (std::filesystem::path& fallback : fallbacks) {
        std::error_code error;
        if (!fallback.empty() && std::filesystem::is_regular_file(fallback, error)) {
            _chain.push_back({std::move(fallback), {}});
        }
    }
    if (TTF_Init() != 0) { // counted: every FontCache starts and stops its own use of SDL2_ttf
        throw std::runtime_error(std::string("SDL2_ttf could not start: ") + TTF_GetError());
    }
    // Opening one size now makes an unusable main font fail here rather than at the first text.
    // The destructor does not run when a constructor throws, so TTF_Quit is called by hand, after
    // the error text has been copied.
    if (At(16) == nullptr) {
        const std::string error = TTF_GetError();
        TTF_Quit();
        throw std::runtime_error("Cannot open the font " + _file.string() + ": " + error);
    }
}

FontCache::~FontCache()
{
    // Fonts have to be closed while SDL2_ttf is still running, so TTF_Quit comes last.
    for (const Face& face : _chain) {
        for (const auto& [size, font] : face.sizes) {
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}

// Lists the fallbacks still in the chain; one that FaceAt has dropped no longer appears.
std::vector<std::filesystem::path> FontCache::Fallbacks() const
{
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 1; i < _chain.size(); ++i) {
        files.push_back(_chain[i].file);
    }
    return files;
}

TTF_Font* FontCache::At(int pixelSize) { return FaceAt(0, pixelSize); }

// Opens a face at a size once and returns the kept font afterwards; sizes below 1 count as 1. Null
// for a fallback also means that the chain has become shorter, so the same index now names the
// next face or lies past the end.
TTF_Font* FontCache::FaceAt(std::size_t face, int pixelSize)
{
    pixelSize = std::max(pixelSize, 1);
    auto& sizes = _chain[face].sizes;
    if (const auto found = sizes.find(pixelSize); found != sizes.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(_chain[face].file.c_str(), pixelSize);
    if (font == nullptr) {
        if (face > 0) {
            // Unreadable after all: the characters it would draw go to the next font, or stay boxes.
            for (const auto& [size, opened] : sizes) {
                TTF_CloseFont(opened);
            }
            // This destroys the map behind `sizes` too, so that reference must not be used
            // afterwards.
            _chain.erase(_chain.begin() + static_cast<std::ptrdiff_t>(face));
        }
        return nullptr; // the bundled file opened at 16 px in the constructor; a size cannot fail alone
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    sizes.emplace(pixelSize, font);
    return font;
}

// Fills `out` in drawing order, or leaves it empty when the main font cannot be opened. Empty text
// gives one empty run.
void FontCache::Runs(std::string_view utf8, int pixelSize, std::vector<Run>& out)
{
    out.clear();
    TTF_Font* main = At(pixelSize);
    if (main == nullptr) {
        return;
    }
    // ASCII first, the cheapest check: one piece in the bundled font, as always.
    const bool ascii = IsAscii(utf8);
    const bool reorders = !ascii && NeedsReordering(utf8);
    // With no fallback in the chain there is nothing to choose between, so non-ASCII text that
    // keeps its order also stays in one piece.
    if (ascii || (_chain.size() == 1 && !reorders)) {
        out.push_back({std::string(utf8), main, TextDirection::LeftToRight, {}});
        return;
    }
    // Every face of the chain open at this size (a fallback that cannot open leaves the chain, so
    // the same index is tried again).
    std::vector<TTF_Font*> faces;
    // The index moves on only after a success, which keeps faces[i] in step with _chain[i]. A
    // failed fallback shortens the chain instead, so the loop still ends.
    for (std::size_t face = 0; face < _chain.size();) {
        TTF_Font* font = FaceAt(face, pixelSize);
        if (font != nullptr) {
            faces.push_back(font);
            ++face;
        } else if (face == 0) {
            return;
        }
    }
    if (reorders) {
        VisualRuns(utf8, _directed);
    } else {
        _directed.assign(1, {0, utf8.size(), TextDirection::LeftToRight, {}});
    }
    const auto has = [&faces](int face, char32_t codePoint) {
        return TTF_GlyphIsProvided32(faces[static_cast<std::size_t>(face)], static_cast<Uint32>(codePoint)) != 0;
    };
    for (const DirectedRun& directed : _directed) {
        _pieces.clear();
        SplitByFont(utf8, directed.Begin, directed.Length, static_cast<int>(faces.size()), has, _pieces);
        if (directed.Direction == TextDirection::RightToLeft) {
            // Pieces of a right-to-left run go from right to left.
            std::reverse(_pieces.begin(), _pieces.end());
        }
        // Pieces P1, P2, P3 of a right-to-left run come out as P3, P2, P1, so callers simply go
        // from left to right. Offsets count from the start of the whole text, and the bytes are
        // copied, so a run's text does not depend on `utf8` staying alive.
        for (const FontRun& piece : _pieces) {
            out.push_back({std::string(utf8.substr(piece.Begin, piece.Length)), faces[static_cast<std::size_t>(piece.Font)],
                           directed.Direction, directed.Script});
        }
    }
}

// Measures with the same shaping that RenderRun draws with; a run that cannot be measured counts
// as 0 wide.
int FontCache::RunWidth(const Run& run)
{
    const Shaping shaping(run.font, run.direction, run.script);
    int width = 0;
    int height = 0;
    return TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height) == 0 ? width : 0;
}

// Returns a new surface, or null on failure. The glyph shapes are in the alpha channel, the colour
// being white throughout.
SDL_Surface* FontCache::RenderRun(const Run& run)
{
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    const Shaping shaping(run.font, run.direction, run.script);
    return TTF_RenderUTF8_Blended(run.font, run.text.c_str(), kWhite);
}

// Runs 40 and 25 pixels wide give 65.
int FontCache::LineWidth(std::string_view utf8, int pixelSize)
{
    Runs(utf8, pixelSize, _runs);
    int total = 0;
    for (const Run& run : _runs) {
        total += RunWidth(run);
    }
    return total;
}

SDL_Surface* FontCache::RenderLine(std::string_view utf8, int pixelSize)
{
    Runs(utf8, pixelSize, _runs);
    if (_runs.empty()) {
        return nullptr;
    }
    if (_runs.size() == 1) {
        SDL_Surface* rendered = RenderRun(_runs.front());
        // The conversion gives a single run the same pixel format as a line put together from
        // several. It makes a new surface, so the rendered one is freed; SDL_FreeSurface accepts
        // null.
        SDL_Surface* line = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(rendered);
        return line;
    }
    // The runs side by side, on the bundled font's baseline.
    TTF_Font* main = At(pixelSize);
    const int ascent = TTF_FontAscent(main);
    std::vector<SDL_Surface*> pieces;
    int width = 0;
    int height = TTF_FontHeight(main);
    for (const Run& run : _runs) {
        SDL_Surface* piece = RenderRun(run);
        // Failed runs are stored as null too, so that pieces[i] still belongs to _runs[i].
        pieces.push_back(piece);
        if (piece != nullptr) {
            width += piece->w;
            // With a main ascent of 15 and height of 19, a piece 20 high whose font has an ascent
            // of 12 starts at row 3 and ends at 23, so the line grows to 23.
            height = std::max(height, ascent - TTF_FontAscent(run.font) + piece->h);
        }
    }
    // The new surface starts out fully transparent. With no width there is no line, but the loop
    // below must still run to free the pieces.
    SDL_Surface* line = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int x = 0;
    for (std::size_t i = 0; i < _runs.size(); ++i) {
        SDL_Surface* piece = pieces[i];
        if (piece == nullptr) {
            continue;
        }
        if (line != nullptr) {
            // Copies colour and alpha unchanged. Blending white at alpha 128 onto the transparent
            // line would darken its colour to about 128.
            SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, std::max(0, ascent - TTF_FontAscent(_runs[i].font)), piece->w, piece->h};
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

namespace {

// Earlier candidates win; the path is empty when none is installed.
std::filesystem::path FirstInstalled(std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return {};
}

} // namespace

std::filesystem::path FontCache::SymbolFont()
{
    // Debian's fonts-symbola: outlines for symbols and most emoji, drawn like any other glyph.
    return FirstInstalled({
        "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
        "/usr/share/fonts/truetype/ancient-scripts/Symbola.ttf",
    });
}

std::filesystem::path FontCache::CjkFont()
{
    // Debian's fonts-wqy-microhei: Chinese ideographs, Japanese kana and Korean hangul, and the
    // fullwidth forms (the collection's first face, the proportional one).
    return FirstInstalled({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"});
}

std::filesystem::path FontCache::ThaiFont()
{
    return FirstInstalled({"/usr/share/fonts/truetype/tlwg/Garuda.ttf"});
}

// Leaves out fonts that are not installed. The order here becomes the chain's order when the list
// is given to a FontCache.
std::vector<std::filesystem::path> FontCache::SystemFallbackFonts()
{
    std::vector<std::filesystem::path> fonts;
    for (std::filesystem::path font : {SymbolFont(), CjkFont(), ThaiFont()}) {
        if (!font.empty()) {
            fonts.push_back(std::move(font));
        }
    }
    return fonts;
}

// The font size is used directly as a pixel size.
float SdlFontMetrics::LineWidth(std::string_view utf8, int fontSize) const
{
    if (utf8.empty() || _fonts.At(fontSize) == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(_fonts.LineWidth(utf8, fontSize));
}

// This is the font's recommended distance between lines, which can differ from the height of a
// surface from RenderLine.
float SdlFontMetrics::LineHeight(int fontSize) const
{
    TTF_Font* font = _fonts.At(fontSize);
    return font == nullptr ? 0.0f : static_cast<float>(TTF_FontLineSkip(font));
}

} // namespace Tazmerin::Engine::Sdl
