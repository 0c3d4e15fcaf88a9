#include "engine/sdl/draw_list_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/services/log.h"
#include "engine/services/sprite.h"

namespace Tazmerin::Engine::Sdl {
namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color color) { return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)}; }

// A sprite's decoded picture. SDL frees a renderer's textures with the renderer, so one that
// outlives its renderer must not free it again.
class SdlSpriteTexture final : public SpriteTexture {
public:
    SdlSpriteTexture(SDL_Texture* texture, std::weak_ptr<int> renderer) : Texture(texture), Renderer(std::move(renderer)) {}
    ~SdlSpriteTexture() override
    {
        if (Texture != nullptr && !Renderer.expired()) {
            SDL_DestroyTexture(Texture);
        }
    }
    SdlSpriteTexture(const SdlSpriteTexture&) = delete;
    SdlSpriteTexture& operator=(const SdlSpriteTexture&) = delete;

    SDL_Texture* Texture; // null when the picture could not be decoded
    std::weak_ptr<int> Renderer;
};

SDL_Surface* DecodeSprite(const Sprite& sprite)
{
    SDL_RWops* stream = sprite.Data().empty()
                            ? SDL_RWFromFile(sprite.File().c_str(), "rb")
                            : SDL_RWFromConstMem(sprite.Data().data(), static_cast<int>(sprite.Data().size()));
    if (stream == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadPNG_RW(stream);
    SDL_RWclose(stream);
    return surface;
}

// Whether the quad is upright and unrotated in pixels (its top edge level, its sides plumb).
bool IsUpright(const std::array<SDL_FPoint, 4>& quad)
{
    constexpr float kTolerance = 0.01f;
    return std::fabs(quad[0].x - quad[1].x) < kTolerance && std::fabs(quad[1].y - quad[2].y) < kTolerance &&
           quad[1].y < quad[0].y && quad[1].x < quad[2].x;
}

} // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, FontCache& fonts) : _renderer(renderer), _texts(renderer, fonts)
{
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

DrawListRenderer::~DrawListRenderer() = default;

void DrawListRenderer::Draw(const DrawList& list, const CanvasTransform& transform)
{
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);

    const auto& vertices = list.Vertices();
    _vertices.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector2 pixel = transform.PixelFromCanvas(vertices[i].position);
        _vertices[i] = {{pixel.x, pixel.y}, ToSdl(vertices[i].color), {vertices[i].uv.x, vertices[i].uv.y}};
    }

    _clips.clear();
    PushClip(transform.CanvasPixels());
    for (const DrawCommand& command : list.Commands()) {
        const bool hidden = _clips.back().Empty();
        switch (command.kind) {
        case DrawKind::Triangles:
            if (!hidden) {
                DrawTriangles(list, command);
            }
            break;
        case DrawKind::Text:
            if (!hidden) {
                DrawText(command, transform);
            }
            break;
        case DrawKind::PushClip:
            PushClip(transform.PixelRectFromCanvas(command.clip));
            break;
        case DrawKind::PopClip:
            PopClip();
            break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _texts.EndFrame();
}

void DrawListRenderer::DrawTriangles(const DrawList& list, const DrawCommand& command)
{
    if (command.indexCount == 0 || _vertices.empty()) {
        return;
    }
    SDL_Texture* texture = command.sprite != nullptr ? TextureOf(*command.sprite) : nullptr;
    if (command.sprite != nullptr && texture == nullptr) {
        return; // an undecodable picture draws nothing rather than a flat block
    }
    const SDL_Vertex& first = _vertices.front();
    constexpr int kStride = sizeof(SDL_Vertex);
    SDL_RenderGeometryRaw(_renderer, texture, &first.position.x, kStride, &first.color, kStride, &first.tex_coord.x,
                          kStride, static_cast<int>(_vertices.size()), list.Indices().data() + command.firstIndex,
                          static_cast<int>(command.indexCount), sizeof(std::uint32_t));
}

void DrawListRenderer::DrawText(const DrawCommand& command, const CanvasTransform& transform)
{
    if (command.text.empty() || command.color.a <= 0.0f) {
        return;
    }
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(command.fontSize) * transform.Scale())));
    const TextTextureCache::Entry& entry = _texts.Get(command.text, pixelSize);
    if (entry.texture == nullptr) {
        return;
    }
    std::array<SDL_FPoint, 4> quad;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector2 pixel = transform.PixelFromCanvas(command.corners[i]);
        quad[i] = {pixel.x, pixel.y};
    }
    const SDL_Color color = ToSdl(command.color);
    const float quadWidth = quad[2].x - quad[1].x;
    const float quadHeight = quad[0].y - quad[1].y;
    // An upright line at its natural size is drawn pixel for pixel, centred on its quad: the
    // font's own measure at the window's pixel size may differ from the canvas measure by a pixel
    // or two, and stretching by that little would blur every glyph.
    const bool natural = IsUpright(quad) && std::fabs(quadHeight - static_cast<float>(entry.height)) <= 0.25f * static_cast<float>(entry.height);
    if (natural) {
        const float centreX = quad[1].x + quadWidth * 0.5f;
        const float centreY = quad[1].y + quadHeight * 0.5f;
        const SDL_Rect target{static_cast<int>(std::lround(centreX - static_cast<float>(entry.width) * 0.5f)),
                              static_cast<int>(std::lround(centreY - static_cast<float>(entry.height) * 0.5f)), entry.width,
                              entry.height};
        SDL_SetTextureColorMod(entry.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(entry.texture, color.a);
        SDL_RenderCopy(_renderer, entry.texture, nullptr, &target);
        return;
    }
    // Rotated or scaled text (an animation) is stretched over its quad.
    SDL_SetTextureColorMod(entry.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(entry.texture, 255);
    const SDL_Vertex corners[4] = {
        {quad[0], color, {0.0f, 1.0f}},
        {quad[1], color, {0.0f, 0.0f}},
        {quad[2], color, {1.0f, 0.0f}},
        {quad[3], color, {1.0f, 1.0f}},
    };
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, entry.texture, corners, 4, kQuad, 6);
}

void DrawListRenderer::PushClip(const PixelRect& clip)
{
    const PixelRect combined = _clips.empty() ? clip : _clips.back().Intersect(clip);
    _clips.push_back(combined);
    if (!combined.Empty()) { // SDL reads an empty rectangle as "no clip"; nothing is drawn instead
        const SDL_Rect rect{combined.x, combined.y, combined.width, combined.height};
        SDL_RenderSetClipRect(_renderer, &rect);
    }
}

void DrawListRenderer::PopClip()
{
    if (_clips.size() <= 1) {
        return; // unbalanced: the canvas clip stays
    }
    _clips.pop_back();
    const PixelRect& clip = _clips.back();
    if (!clip.Empty()) {
        const SDL_Rect rect{clip.x, clip.y, clip.width, clip.height};
        SDL_RenderSetClipRect(_renderer, &rect);
    }
}

SDL_Texture* DrawListRenderer::TextureOf(const Sprite& sprite)
{
    if (auto* held = dynamic_cast<SdlSpriteTexture*>(sprite.Texture()); held != nullptr && !held->Renderer.owner_before(_alive) &&
                                                                   !_alive.owner_before(held->Renderer)) {
        return held->Texture;
    }
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = DecodeSprite(sprite)) {
        texture = SDL_CreateTextureFromSurface(_renderer, surface);
        SDL_FreeSurface(surface);
    }
    if (texture == nullptr) {
        Log::Error("The picture '" + sprite.Name() + "' could not be decoded: " + IMG_GetError());
    } else {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    sprite.SetTexture(std::make_shared<SdlSpriteTexture>(texture, _alive));
    return texture;
}

} // namespace Tazmerin::Engine::Sdl
