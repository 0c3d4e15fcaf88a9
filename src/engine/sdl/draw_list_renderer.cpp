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

    bool BelongsTo(const std::shared_ptr<int>& renderer) const
    {
        return !Renderer.owner_before(renderer) && !renderer.owner_before(Renderer);
    }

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

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, FontCache& fonts, int maxTextureWidth)
    : _renderer(renderer), _texts(renderer, fonts, 2048, maxTextureWidth)
{
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

DrawListRenderer::~DrawListRenderer() = default;

void DrawListRenderer::Draw(const DrawList& list, const CanvasTransform& transform)
{
    SDL_RenderSetClipRect(_renderer, nullptr);
    const SDL_Color clear = ToSdl(_clear);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(_renderer);
    _batches = 0;
    Pass(list, transform, transform.CanvasPixels(), nullptr);
    _texts.EndFrame();
}

void DrawListRenderer::DrawRegions(const DrawList& list, const CanvasTransform& transform,
                                   const std::vector<PixelRect>& regions, const std::vector<Rect>& commandBounds)
{
    _batches = 0;
    for (const PixelRect& region : regions) {
        if (region.Empty()) {
            continue;
        }
        // What was there goes first: the region is cleared as a full redraw clears the target.
        const SDL_Rect rect{region.x, region.y, region.width, region.height};
        SDL_RenderSetClipRect(_renderer, &rect);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        const SDL_Color clear = ToSdl(_clear);
        SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
        SDL_RenderFillRect(_renderer, &rect);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        Pass(list, transform, region.Intersect(transform.CanvasPixels()), &commandBounds);
    }
    _texts.EndFrame();
}

PixelRect DrawListRenderer::Reach(const Rect& canvas, const CanvasTransform& transform)
{
    const Vector2 topLeft = transform.PixelFromCanvas({canvas.x, canvas.y + canvas.height});
    const Vector2 bottomRight = transform.PixelFromCanvas({canvas.x + canvas.width, canvas.y});
    const int left = static_cast<int>(std::floor(topLeft.x)) - kEdgePixels;
    const int top = static_cast<int>(std::floor(topLeft.y)) - kEdgePixels;
    const int right = static_cast<int>(std::ceil(bottomRight.x)) + kEdgePixels;
    const int bottom = static_cast<int>(std::ceil(bottomRight.y)) + kEdgePixels;
    return {left, top, right - left, bottom - top};
}

void DrawListRenderer::Pass(const DrawList& list, const CanvasTransform& transform, const PixelRect& area,
                            const std::vector<Rect>* commandBounds)
{
    _batchTexture = nullptr;
    _vertices.clear();
    _indices.clear();
    _clips.clear();
    PushClip(area);
    const bool cull = commandBounds != nullptr && commandBounds->size() == list.Commands().size();
    for (std::size_t c = 0; c < list.Commands().size(); ++c) {
        const DrawCommand& command = list.Commands()[c];
        const bool hidden = _clips.back().Empty();
        const bool drawn = command.kind == DrawKind::Triangles || command.kind == DrawKind::Text;
        if (drawn && (hidden || (cull && Reach((*commandBounds)[c], transform).Intersect(area).Empty()))) {
            continue;
        }
        switch (command.kind) {
        case DrawKind::Triangles:
            AddTriangles(list, command, transform);
            break;
        case DrawKind::Text:
            AddText(command, transform);
            break;
        case DrawKind::PushClip:
            PushClip(transform.PixelRectFromCanvas(command.clip));
            break;
        case DrawKind::PopClip:
            PopClip();
            break;
        }
    }
    Flush();
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void DrawListRenderer::AddTriangles(const DrawList& list, const DrawCommand& command, const CanvasTransform& transform)
{
    if (command.indexCount == 0) {
        return;
    }
    // Flat shapes sample the atlas's white block.
    SDL_Texture* texture = command.sprite != nullptr ? TextureOf(*command.sprite) : _texts.Texture();
    if (texture == nullptr) {
        return; // an undecodable picture draws nothing rather than a flat block
    }
    const bool flat = command.sprite == nullptr;
    const SDL_FPoint white = _texts.WhiteUv();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    // The command's indices reach a contiguous range of vertices; copy that range once.
    const auto first = indices.begin() + command.firstIndex;
    const auto last = first + command.indexCount;
    const auto [lowest, highest] = std::minmax_element(first, last);
    if (*highest >= vertices.size()) {
        return; // indices past the vertices: a broken list draws nothing
    }
    Use(texture);
    const int base = static_cast<int>(_vertices.size()) - static_cast<int>(*lowest);
    for (std::uint32_t i = *lowest; i <= *highest; ++i) {
        const DrawVertex& vertex = vertices[i];
        const Vector2 pixel = transform.PixelFromCanvas(vertex.position);
        const SDL_FPoint uv = flat ? white : SDL_FPoint{vertex.uv.x, vertex.uv.y};
        _vertices.push_back({{pixel.x, pixel.y}, ToSdl(vertex.color), uv});
    }
    // Triangles nobody can see (clear hit areas, faded-out shapes) cost the GPU as much as any:
    // they are left out.
    for (auto index = first; last - index >= 3; index += 3) {
        const int a = base + static_cast<int>(index[0]);
        const int b = base + static_cast<int>(index[1]);
        const int c = base + static_cast<int>(index[2]);
        if (_vertices[a].color.a == 0 && _vertices[b].color.a == 0 && _vertices[c].color.a == 0) {
            continue;
        }
        _indices.insert(_indices.end(), {a, b, c});
    }
}

void DrawListRenderer::AddText(const DrawCommand& command, const CanvasTransform& transform)
{
    if (command.text.empty() || command.color.a <= 0.0f) {
        return;
    }
    // In a window smaller than the canvas the text shrinks with it, but never below a readable
    // size (nor above the size the canvas asks for).
    const int scaledSize = static_cast<int>(std::lround(static_cast<float>(command.fontSize) * transform.Scale()));
    const int pixelSize = std::max({1, scaledSize, std::min(command.fontSize, kMinReadablePixels)});
    const bool enlarged = pixelSize > scaledSize;
    const TextAtlas::Entry& entry = _texts.Get(command.text, pixelSize);
    if (entry.texture == nullptr) {
        return;
    }
    std::array<SDL_FPoint, 4> quad;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector2 pixel = transform.PixelFromCanvas(command.corners[i]);
        quad[i] = {pixel.x, pixel.y};
    }
    const float width = static_cast<float>(entry.width);
    const float height = static_cast<float>(entry.height);
    const float quadHeight = quad[0].y - quad[1].y;
    // An upright line at its natural size is drawn pixel for pixel, centred on its quad: the
    // font's own measure at the window's pixel size may differ from the canvas measure by a pixel
    // or two, and stretching by that little would blur every glyph. Rotated or scaled lines (an
    // animation) are stretched over their quad.
    // A line kept readable is drawn at its own size too: stretched over its quad it would shrink
    // back.
    if (IsUpright(quad) && (enlarged || std::fabs(quadHeight - height) <= 0.25f * height)) {
        const float left = std::round((quad[1].x + quad[2].x) * 0.5f - width * 0.5f);
        const float top = std::round((quad[1].y + quad[0].y) * 0.5f - height * 0.5f);
        quad = {SDL_FPoint{left, top + height}, SDL_FPoint{left, top}, SDL_FPoint{left + width, top},
                SDL_FPoint{left + width, top + height}};
    }
    if (entry.pieces.empty()) {
        Use(entry.texture);
        AddQuad(quad, ToSdl(command.color), entry.uv);
        return;
    }
    // A line cut into pieces: each over its share of the quad.
    const auto along = [](SDL_FPoint from, SDL_FPoint to, float t) {
        return SDL_FPoint{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    };
    for (const TextAtlas::Entry::Piece& piece : entry.pieces) {
        const float a = static_cast<float>(piece.x) / width;
        const float b = static_cast<float>(piece.x + piece.width) / width;
        Use(piece.texture);
        AddQuad({along(quad[0], quad[3], a), along(quad[1], quad[2], a), along(quad[1], quad[2], b), along(quad[0], quad[3], b)},
                ToSdl(command.color), entry.uv);
    }
}

void DrawListRenderer::AddQuad(const std::array<SDL_FPoint, 4>& corners, SDL_Color color, const SDL_FRect& uv)
{
    const int base = static_cast<int>(_vertices.size());
    _vertices.push_back({corners[0], color, {uv.x, uv.y + uv.h}});
    _vertices.push_back({corners[1], color, {uv.x, uv.y}});
    _vertices.push_back({corners[2], color, {uv.x + uv.w, uv.y}});
    _vertices.push_back({corners[3], color, {uv.x + uv.w, uv.y + uv.h}});
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        _indices.push_back(base + corner);
    }
}

void DrawListRenderer::Use(SDL_Texture* texture)
{
    if (texture != _batchTexture) {
        Flush();
        _batchTexture = texture;
    }
}

void DrawListRenderer::Flush()
{
    if (!_indices.empty()) {
        SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        ++_batches;
    }
    _vertices.clear();
    _indices.clear();
}

void DrawListRenderer::PushClip(const PixelRect& clip)
{
    Flush();
    _clips.push_back(_clips.empty() ? clip : _clips.back().Intersect(clip));
    ApplyClip();
}

void DrawListRenderer::PopClip()
{
    if (_clips.size() <= 1) {
        return; // unbalanced: the canvas clip stays
    }
    Flush();
    _clips.pop_back();
    ApplyClip();
}

// SDL reads an empty rectangle as "no clip"; under an empty clip nothing is drawn instead.
void DrawListRenderer::ApplyClip()
{
    const PixelRect& clip = _clips.back();
    if (!clip.Empty()) {
        const SDL_Rect rect{clip.x, clip.y, clip.width, clip.height};
        SDL_RenderSetClipRect(_renderer, &rect);
    }
}

SDL_Texture* DrawListRenderer::TextureOf(const Sprite& sprite)
{
    if (auto* held = dynamic_cast<SdlSpriteTexture*>(sprite.Texture()); held != nullptr && held->BelongsTo(_alive)) {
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
