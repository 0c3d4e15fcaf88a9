/*
 * Keeps one texture for each text and pixel size and bounds their number by age and by total
 * pixels. Get finds an entry or has Render make it, and stamps it with the current frame. Render
 * adds to `_pixels` and Release subtracts, so an entry must pass through Release before it is
 * erased. EndFrame, called once per frame, does the evicting; references from Get hold until then.
 */
#include "engine/sdl/text_texture_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/services/log.h"

namespace Tazmerin::Engine::Sdl {
namespace {

// How often (in frames) stale entries are looked for.
constexpr std::uint64_t kSweepInterval = 60;

} // namespace

TextTextureCache::TextTextureCache(SDL_Renderer* renderer, FontCache& fonts) : _renderer(renderer), _fonts(fonts) {}

TextTextureCache::~TextTextureCache()
{
    for (auto& [key, entry] : _entries) {
        Release(entry);
    }
}

const TextTextureCache::Entry& TextTextureCache::Get(std::string_view utf8, int pixelSize)
{
    auto found = _entries.find(KeyView{utf8, pixelSize});
    if (found == _entries.end()) {
        found = _entries.emplace(Key{std::string(utf8), pixelSize}, Render(utf8, pixelSize)).first;
    }
    found->second.lastUsed = _frame;
    return found->second;
}

TextTextureCache::Entry TextTextureCache::Render(std::string_view utf8, int pixelSize)
{
    Entry entry;
    TTF_Font* font = _fonts.At(pixelSize);
    if (font == nullptr || utf8.empty()) {
        return entry;
    }
    ++_renders;
    // SDL_ttf wants a null-terminated string, which a string_view does not promise; the member
    // buffer is reused from call to call.
    _terminated.assign(utf8);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, _terminated.c_str(), SDL_Color{255, 255, 255, 255});
    if (surface != nullptr) {
        entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
    }
    if (entry.texture == nullptr) {
        if (!_failureLogged) {
            _failureLogged = true;
            Log::Error(std::string("A text line could not be drawn (") + SDL_GetError() + "); such lines stay blank");
        }
        // Get stores this blank entry, so the text is not tried again until the entry has been
        // dropped. It adds nothing to `_pixels`.
        return Entry{};
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    _pixels += static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height);
    return entry;
}

void TextTextureCache::Release(Entry& entry)
{
    if (entry.texture != nullptr) {
        SDL_DestroyTexture(entry.texture);
        _pixels -= static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height);
        entry.texture = nullptr;
    }
}

void TextTextureCache::EndFrame()
{
    // This must run before `_frame` advances, since EvictOverBudget knows the entries just drawn
    // by their equal stamp.
    if (_pixels > kPixelBudget) {
        EvictOverBudget();
    }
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
    ++_frame;
}

// Drops the least recently used entries (never those of this frame) until half the budget is
// free, so that a burst of new texts does not evict again every frame.
void TextTextureCache::EvictOverBudget()
{
    // The key pointers stay valid while other entries are erased, because an unordered_map does
    // not move its elements.
    std::vector<std::pair<std::uint64_t, const Key*>> byAge;
    byAge.reserve(_entries.size());
    for (const auto& [key, entry] : _entries) {
        if (entry.lastUsed < _frame) {
            byAge.emplace_back(entry.lastUsed, &key);
        }
    }
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lastUsed, key] : byAge) {
        // Eviction starts above 16777216 pixels and stops at 8388608 or fewer, or earlier when
        // only this frame's entries are left.
        if (_pixels <= kPixelBudget / 2) {
            break;
        }
        const auto found = _entries.find(*key);
        Release(found->second);
        _entries.erase(found);
    }
}

} // namespace Tazmerin::Engine::Sdl
