// Drawn text lines kept in one large texture (an atlas), keyed by text and pixel size, so that a
// frame's text and flat shapes draw together in a few calls instead of one per line. Glyphs are
// rendered white once and tinted by the vertices' colour, so colour and alpha animations reuse
// them. A white block in the atlas serves flat shapes. Lines too wide for the atlas, or that
// arrive when it is full, get a texture of their own; a line wider than the renderer's largest
// texture (a long pasted text) is cut into pieces side by side, each a texture of its own, so
// that whatever part of it is on screen is drawn. A full atlas starts afresh between two
// frames. Lines that no frame used for a while are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/sdl/font_cache.h"

namespace Tazmerin::Engine::Sdl {

class TextAtlas {
public:
    struct Entry {
        SDL_Texture* texture = nullptr; // the atlas or a texture of its own; null when it cannot be drawn
        SDL_FRect uv{};                 // where the line is in its texture, 0..1
        int width = 0;                  // in pixels
        int height = 0;
        bool ownTexture = false;
        std::uint64_t lastUsed = 0;
        // A line wider than the largest texture: its pieces from the left, each with its own
        // texture, `x` its left edge in the line; `texture` is then the first piece's.
        struct Piece {
            SDL_Texture* texture = nullptr;
            int x = 0;
            int width = 0;
        };
        std::vector<Piece> pieces;
    };

    // Frames a line may stay unused before it goes.
    static constexpr std::uint64_t kUnusedFrames = 300;

    // The atlas starts this large (a start-up clears no more memory than most screens need) and
    // doubles when a frame fills it, up to the size given to the constructor.
    static constexpr int kFirstSize = 1024;

    // `size` is the atlas's largest side; `maxTextureWidth` (0: the renderer's own limit) bounds
    // every texture's width.
    TextAtlas(SDL_Renderer* renderer, FontCache& fonts, int size = 2048, int maxTextureWidth = 0);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // The line's pixels, rendered on first use.
    const Entry& Get(std::string_view utf8, int pixelSize);
    // The atlas texture and, in it, the middle of a white block (for flat shapes).
    SDL_Texture* Texture() const { return _texture; }
    SDL_FPoint WhiteUv() const { return _white; }
    // Ends a frame: drops stale lines, and starts the atlas afresh when it ran full.
    void EndFrame();

    std::size_t Size() const { return _entries.size(); }
    // Lines rendered so far, and how often the atlas started afresh.
    std::uint64_t Renders() const { return _renders; }
    std::uint64_t Resets() const { return _resets; }

private:
    struct KeyView {
        std::string_view text;
        int size;
    };
    struct Key {
        std::string text;
        int size;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const
        {
            return std::hash<std::string_view>()(key.text) * 31u + static_cast<std::size_t>(key.size);
        }
        std::size_t operator()(const Key& key) const { return (*this)(KeyView{key.text, key.size}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView View(const Key& key) { return {key.text, key.size}; }
        static KeyView View(const KeyView& key) { return key; }
        template <class A, class B> bool operator()(const A& a, const B& b) const
        {
            return View(a).size == View(b).size && View(a).text == View(b).text;
        }
    };
    // A row of the atlas holding lines up to its height, filled from the left.
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };

    Entry Render(std::string_view utf8, int pixelSize);
    Entry RenderInPieces(SDL_Surface& line);
    // Room for a width x height block, or false when the atlas has none.
    bool Allocate(int width, int height, SDL_Point& at);
    void MakeAtlas();
    void StartAfresh();
    void Release(Entry& entry);

    SDL_Renderer* _renderer;
    FontCache& _fonts;
    int _size = 0;   // the atlas's side now
    int _largest;    // and the most it may grow to
    int _maxTextureWidth = 0; // 0: no limit
    SDL_Texture* _texture = nullptr;
    SDL_FPoint _white{};
    std::vector<Shelf> _shelves;
    int _nextShelfY = 0;
    bool _full = false;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> _entries;
    std::vector<Uint32> _padded; // a line with a clear border, reused for uploads
    std::uint64_t _frame = 1;
    std::uint64_t _renders = 0;
    std::uint64_t _resets = 0;
    bool _failureLogged = false;
};

} // namespace Tazmerin::Engine::Sdl
