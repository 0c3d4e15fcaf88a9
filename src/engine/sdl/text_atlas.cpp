/*
 * Rasterises lines of text on demand and packs them into shelves of one texture, handing back
 * where each line sits. Get looks a line up and, on a miss, has Render draw it, ask Allocate for
 * room and upload it; a line that finds no room gets a texture of its own, or several. EndFrame
 * closes a frame: it drops stale entries, empties or enlarges a full atlas and advances the frame
 * count that Get stamps on entries. Entries and the atlas texture can change there, so callers
 * must fetch them anew each frame.
 */
#include "engine/sdl/text_atlas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/services/log.h"

namespace Tazmerin::Engine::Sdl {
namespace {

// How often (in frames) stale lines are looked for.
constexpr std::uint64_t kSweepInterval = 60;
// The white block for flat shapes sits in the atlas's top-left corner.
constexpr int kWhiteBlock = 4;
// Every line has a clear border, so that filtering at its edges never picks up a neighbour.
constexpr int kBorder = 1;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int width, int height)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

} // namespace

// With a size of 2048 and a renderer limit of 16384, _largest is 2048, _maxTextureWidth 16384 and
// _size starts at 1024. StartAfresh only sets up the shelves here, so the reset it counts is taken
// back.
TextAtlas::TextAtlas(SDL_Renderer* renderer, FontCache& fonts, int size, int maxTextureWidth)
    : _renderer(renderer), _fonts(fonts), _largest(size), _maxTextureWidth(std::max(0, maxTextureWidth))
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        _largest = std::min({_largest, info.max_texture_width, info.max_texture_height});
        _maxTextureWidth = _maxTextureWidth > 0 ? std::min(_maxTextureWidth, info.max_texture_width) : info.max_texture_width;
    }
    // Keeps the atlas no wider than one texture may be, so a line over that limit never fits the
    // atlas and ends up in RenderInPieces.
    if (_maxTextureWidth > 0) {
        _largest = std::min(_largest, _maxTextureWidth);
    }
    _size = std::min(_largest, kFirstSize);
    MakeAtlas();
    StartAfresh();
    _resets = 0;
}

// The atlas texture at `_size`, with its white block; on failure nothing is drawn from it.
void TextAtlas::MakeAtlas()
{
    _texture = MakeTexture(_renderer, _size, _size);
    if (_texture == nullptr) {
        Log::Error(std::string("The text atlas could not be made (") + SDL_GetError() + "); nothing will be drawn");
        return;
    }
    const std::vector<Uint32> white(kWhiteBlock * kWhiteBlock, 0xFFFFFFFFu);
    const SDL_Rect block{0, 0, kWhiteBlock, kWhiteBlock};
    SDL_UpdateTexture(_texture, &block, white.data(), kWhiteBlock * 4);
    // Flat shapes sample the block's centre, two pixels from its edges, so linear filtering mixes
    // in nothing but white. The value depends on _size (2 / 1024 at first) and is worked out again
    // when the atlas grows.
    const float middle = static_cast<float>(kWhiteBlock) / 2.0f / static_cast<float>(_size);
    _white = {middle, middle};
}

TextAtlas::~TextAtlas()
{
    for (auto& [key, entry] : _entries) {
        Release(entry);
    }
    if (_texture != nullptr) {
        SDL_DestroyTexture(_texture);
    }
}

// The reference survives the adding of other lines, since an unordered_map does not move its
// elements, but EndFrame may erase the entry. Blank results are stored too, so a line that failed
// is not tried again every frame.
const TextAtlas::Entry& TextAtlas::Get(std::string_view utf8, int pixelSize)
{
    auto found = _entries.find(KeyView{utf8, pixelSize});
    if (found == _entries.end()) {
        found = _entries.emplace(Key{std::string(utf8), pixelSize}, Render(utf8, pixelSize)).first;
    }
    found->second.lastUsed = _frame;
    return found->second;
}

TextAtlas::Entry TextAtlas::Render(std::string_view utf8, int pixelSize)
{
    Entry entry;
    TTF_Font* font = _fonts.At(pixelSize);
    if (font == nullptr || utf8.empty() || _texture == nullptr) {
        return entry;
    }
    ++_renders;
    SurfacePtr line(_fonts.RenderLine(utf8, pixelSize));
    if (!line) {
        if (!_failureLogged) {
            _failureLogged = true;
            Log::Error(std::string("A text line could not be drawn (") + TTF_GetError() + "); such lines stay blank");
        }
        return entry;
    }
    entry.width = line->w;
    entry.height = line->h;
    const int paddedWidth = line->w + 2 * kBorder;
    const int paddedHeight = line->h + 2 * kBorder;
    SDL_Point at{};
    if (!_full && Allocate(paddedWidth, paddedHeight, at)) {
        // The buffer still holds the previous line, so it is cleared first. Uploading the border
        // along with the line also wipes whatever was left in that spot before the atlas started
        // afresh.
        _padded.assign(static_cast<std::size_t>(paddedWidth) * static_cast<std::size_t>(paddedHeight), 0u);
        // Copied row by row because the surface's pitch may be larger than its width; the pixels
        // must be four bytes each, in the texture's format.
        for (int y = 0; y < line->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(line->pixels) + static_cast<std::ptrdiff_t>(y) * line->pitch;
            std::memcpy(&_padded[static_cast<std::size_t>(y + kBorder) * paddedWidth + kBorder], row,
                        static_cast<std::size_t>(line->w) * 4);
        }
        const SDL_Rect target{at.x, at.y, paddedWidth, paddedHeight};
        SDL_UpdateTexture(_texture, &target, _padded.data(), paddedWidth * 4);
        const float scale = 1.0f / static_cast<float>(_size);
        entry.texture = _texture;
        entry.uv = {static_cast<float>(at.x + kBorder) * scale, static_cast<float>(at.y + kBorder) * scale,
                    static_cast<float>(line->w) * scale, static_cast<float>(line->h) * scale};
        return entry;
    }
    if (_maxTextureWidth > 0 && line->w > _maxTextureWidth) {
        return RenderInPieces(*line);
    }
    // Too wide for the atlas, or the atlas is full until the frame ends: a texture of its own.
    entry.texture = SDL_CreateTextureFromSurface(_renderer, line.get());
    if (entry.texture == nullptr) {
        return Entry{};
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    entry.uv = {0.0f, 0.0f, 1.0f, 1.0f};
    entry.ownTexture = true;
    return entry;
}

// Cuts the line from the left: 10000 pixels with a limit of 4096 become pieces at 0, 4096 and
// 8192, the last 1808 wide. Each upload passes the whole line's pitch, so that every row skips the
// pixels of the other pieces.
TextAtlas::Entry TextAtlas::RenderInPieces(SDL_Surface& line)
{
    Entry entry;
    entry.width = line.w;
    entry.height = line.h;
    entry.ownTexture = true;
    for (int x = 0; x < line.w; x += _maxTextureWidth) {
        const int width = std::min(_maxTextureWidth, line.w - x);
        SDL_Texture* texture = MakeTexture(_renderer, width, line.h);
        if (texture == nullptr) {
            // One missing piece gives up the whole line; Release frees those already made.
            Release(entry);
            return Entry{};
        }
        const auto* left = static_cast<const std::uint8_t*>(line.pixels) + static_cast<std::ptrdiff_t>(x) * 4;
        SDL_UpdateTexture(texture, nullptr, left, line.pitch);
        entry.pieces.push_back({texture, x, width});
    }
    entry.texture = entry.pieces.empty() ? nullptr : entry.pieces.front().texture;
    entry.uv = {0.0f, 0.0f, 1.0f, 1.0f};
    return entry;
}

bool TextAtlas::Allocate(int width, int height, SDL_Point& at)
{
    if (width > _size || height > _size) {
        return false;
    }
    for (Shelf& shelf : _shelves) {
        // Lines share a shelf with lines of about their height (the same font size, mostly).
        const bool fits = shelf.height >= height && shelf.height <= height + height / 4 + 2;
        if (fits && _size - shelf.used >= width) {
            at = {shelf.used, shelf.y};
            shelf.used += width;
            return true;
        }
    }
    // Once set, _full keeps Render from trying the atlas again until EndFrame starts it afresh,
    // even for lines that would still fit a shelf.
    if (_nextShelfY + height > _size) {
        _full = true;
        return false;
    }
    _shelves.push_back({_nextShelfY, height, width});
    at = {0, _nextShelfY};
    _nextShelfY += height;
    return true;
}

// Lines that only had to wait for room go too, to come back into the atlas; lines too wide for
// it stay as they are.
void TextAtlas::StartAfresh()
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        Entry& entry = it->second;
        // Judged by the current size, before any growth. Blank entries own no texture and are
        // dropped as well, so they get another try.
        const bool tooWide = entry.width + 2 * kBorder > _size || entry.height + 2 * kBorder > _size;
        if (entry.ownTexture && tooWide) {
            ++it;
            continue;
        }
        Release(entry);
        it = _entries.erase(it);
    }
    _shelves.clear();
    // Shelves begin below the white block, which therefore outlives a fresh start without a new
    // upload.
    _nextShelfY = kWhiteBlock;
    _full = false;
    ++_resets;
}

// With pieces, texture is only an alias of the first one, so it must not be destroyed a second
// time. A texture belonging to the atlas is just forgotten.
void TextAtlas::Release(Entry& entry)
{
    if (!entry.pieces.empty()) {
        for (const Entry::Piece& piece : entry.pieces) {
            SDL_DestroyTexture(piece.texture);
        }
        entry.pieces.clear();
    } else if (entry.ownTexture && entry.texture != nullptr) {
        SDL_DestroyTexture(entry.texture);
    }
    entry.texture = nullptr;
}

void TextAtlas::EndFrame()
{
    // At frame 360 a line last used in frame 59 goes (59 + 300 < 360), while one used in frame 60
    // stays at least until the next sweep.
    if (_frame % kSweepInterval == 0) {
        for (auto it = _entries.begin(); it != _entries.end();) {
            if (it->second.lastUsed + kUnusedFrames >= _frame) {
                ++it;
                continue;
            }
            Release(it->second);
            it = _entries.erase(it);
        }
    }
    if (_full) {
        StartAfresh(); // between frames, so that no line of a frame moves while it is drawn
        // Safe to replace the texture only after StartAfresh, which has removed each entry that
        // pointed into it; the ones kept own their textures.
        if (_size < _largest && _texture != nullptr) {
            // A screen of many lines: the atlas grows (once or twice), rather than starting
            // afresh again and again.
            SDL_DestroyTexture(_texture);
            _size = std::min(_largest, 2 * _size);
            MakeAtlas();
        }
    }
    ++_frame;
}

} // namespace Tazmerin::Engine::Sdl
