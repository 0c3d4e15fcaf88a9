// Textures of drawn text lines, keyed by text and pixel size. Glyphs are rendered white once and
// tinted by colour modulation when drawn, so a colour or alpha animation reuses its texture.
// Entries that no frame used for a while are dropped, and the least recently used go first
// when the cache outgrows its pixel budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/sdl/font_cache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Tazmerin::Engine::Sdl {

class TextTextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr; // null when the text cannot be drawn (logged once)
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    // Frames an entry may stay unused before it goes, and the most pixels kept.
    static constexpr std::uint64_t kUnusedFrames = 300;
    static constexpr std::size_t kPixelBudget = 16u * 1024u * 1024u;

    TextTextureCache(SDL_Renderer* renderer, FontCache& fonts);
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // The texture of one line; rendered on first use in a frame after the last eviction.
    const Entry& Get(std::string_view utf8, int pixelSize);
    // Ends a frame: evicts what is stale or over budget.
    void EndFrame();

    std::size_t Size() const { return _entries.size(); }
    std::uint64_t Renders() const { return _renders; }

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

    Entry Render(std::string_view utf8, int pixelSize);
    void Release(Entry& entry);
    void EvictOverBudget();

    SDL_Renderer* _renderer;
    FontCache& _fonts;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> _entries;
    std::string _terminated;
    std::size_t _pixels = 0;
    std::uint64_t _frame = 1;
    std::uint64_t _renders = 0;
    bool _failureLogged = false;
};

} // namespace Tazmerin::Engine::Sdl
