#include "engine/sdl/draw_list_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>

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

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

SDL_FPoint Minus(SDL_FPoint a, SDL_FPoint b) { return {a.x - b.x, a.y - b.y}; }

bool Near(float a, float b, float tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

// The nearest whole number, if `value` is one give or take a rounding error.
std::optional<int> Whole(float value)
{
    const float rounded = std::round(value);
    return Near(value, rounded, 0.001f) ? std::optional<int>(static_cast<int>(rounded)) : std::nullopt;
}

// A vertex on the target; `flatUv`, when given, replaces its uv (flat shapes sample one texel).
SDL_Vertex InPixels(const DrawVertex& vertex, const CanvasTransform& transform, const SDL_FPoint* flatUv)
{
    const Vector2 pixel = transform.PixelFromCanvas(vertex.position);
    const SDL_FPoint uv = flatUv != nullptr ? *flatUv : SDL_FPoint{vertex.uv.x, vertex.uv.y};
    return {{pixel.x, pixel.y}, ToSdl(vertex.color), uv};
}

bool Uniform(const std::array<SDL_Vertex, 4>& quad)
{
    return SameColor(quad[1].color, quad[0].color) && SameColor(quad[2].color, quad[0].color)
           && SameColor(quad[3].color, quad[0].color);
}

// Whether the quad abcd has parallel opposite sides (a + c = b + d).
bool Parallelogram(const std::array<SDL_Vertex, 4>& quad)
{
    const auto& [a, b, c, d] = quad;
    return Near(a.position.x + c.position.x, b.position.x + d.position.x)
           && Near(a.position.y + c.position.y, b.position.y + d.position.y);
}

// Whether a parallelogram's sides are level and plumb.
bool Upright(const std::array<SDL_Vertex, 4>& quad)
{
    const auto& [a, b, c, d] = quad;
    return (Near(a.position.x, b.position.x) && Near(b.position.y, c.position.y))
           || (Near(a.position.y, b.position.y) && Near(b.position.x, c.position.x));
}

// The pixels whose centres lie inside an upright quad: those a triangle fill covers.
SDL_Rect PixelsInside(const std::array<SDL_Vertex, 4>& quad)
{
    float left = quad[0].position.x, right = left, top = quad[0].position.y, bottom = top;
    for (const SDL_Vertex& vertex : quad) {
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
        top = std::min(top, vertex.position.y);
        bottom = std::max(bottom, vertex.position.y);
    }
    const int x = static_cast<int>(std::lround(left)), y = static_cast<int>(std::lround(top));
    return {x, y, static_cast<int>(std::lround(right)) - x, static_cast<int>(std::lround(bottom)) - y};
}

// Where a quad puts a texture's rectangle: its axes on the target, the rectangle it shows (in
// texture pixels) and its centre. Empty for a quad that is no rectangle showing an upright,
// unmirrored rectangle of the texture.
struct Placement {
    SDL_FPoint xAxis; // the texture's x axis across the quad, as long as the quad is wide
    SDL_FPoint yAxis;
    SDL_Rect source;
    SDL_FPoint centre;

    float Width() const { return std::hypot(xAxis.x, xAxis.y); }
    float Height() const { return std::hypot(yAxis.x, yAxis.y); }
    bool Upright() const { return Near(xAxis.y, 0.0f) && Near(yAxis.x, 0.0f); }
};

std::optional<Placement> PlacementOf(const std::array<SDL_Vertex, 4>& quad, int textureWidth, int textureHeight)
{
    const SDL_FPoint firstEdge = Minus(quad[1].position, quad[0].position);
    const SDL_FPoint secondEdge = Minus(quad[3].position, quad[0].position);
    const SDL_FPoint firstStep = Minus(quad[1].tex_coord, quad[0].tex_coord);
    const SDL_FPoint secondStep = Minus(quad[3].tex_coord, quad[0].tex_coord);
    const SDL_FPoint farStep = Minus(quad[2].tex_coord, quad[0].tex_coord);
    constexpr float kFlat = 1e-6f;
    if (!Near(farStep.x, firstStep.x + secondStep.x, kFlat) || !Near(farStep.y, firstStep.y + secondStep.y, kFlat)) {
        return std::nullopt;
    }
    Placement placement{};
    float du = 0.0f, dv = 0.0f;
    if (std::fabs(firstStep.y) < kFlat && std::fabs(secondStep.x) < kFlat) {
        placement.xAxis = firstEdge;
        placement.yAxis = secondEdge;
        du = firstStep.x;
        dv = secondStep.y;
    } else if (std::fabs(firstStep.x) < kFlat && std::fabs(secondStep.y) < kFlat) {
        placement.xAxis = secondEdge;
        placement.yAxis = firstEdge;
        du = secondStep.x;
        dv = firstStep.y;
    } else {
        return std::nullopt;
    }
    if (std::fabs(du) < kFlat || std::fabs(dv) < kFlat) {
        return std::nullopt;
    }
    if (du < 0.0f) {
        placement.xAxis = {-placement.xAxis.x, -placement.xAxis.y};
    }
    if (dv < 0.0f) {
        placement.yAxis = {-placement.yAxis.x, -placement.yAxis.y};
    }
    const SDL_FPoint x = placement.xAxis, y = placement.yAxis;
    const float width = placement.Width(), height = placement.Height();
    // Square corners, and y a quarter turn clockwise from x on the target (not mirrored).
    if (width < 1.0f || height < 1.0f || std::fabs(x.x * y.x + x.y * y.y) > 1e-3f * width * height
        || x.x * y.y - x.y * y.x <= 0.0f) {
        return std::nullopt;
    }
    const float u = std::min({quad[0].tex_coord.x, quad[1].tex_coord.x, quad[3].tex_coord.x});
    const float v = std::min({quad[0].tex_coord.y, quad[1].tex_coord.y, quad[3].tex_coord.y});
    const auto left = Whole(u * static_cast<float>(textureWidth)), top = Whole(v * static_cast<float>(textureHeight));
    const auto across = Whole(std::fabs(du) * static_cast<float>(textureWidth));
    const auto down = Whole(std::fabs(dv) * static_cast<float>(textureHeight));
    if (!left || !top || !across || !down) {
        return std::nullopt; // part of a texel: only triangles sample it as asked
    }
    placement.source = {*left, *top, *across, *down};
    placement.centre = {(quad[0].position.x + quad[2].position.x) * 0.5f, (quad[0].position.y + quad[2].position.y) * 0.5f};
    return placement;
}

} // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, FontCache& fonts, int maxTextureWidth)
    : _renderer(renderer), _texts(renderer, fonts, 2048, maxTextureWidth)
{
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    _blitQuads = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _untexturedFlats = _blitQuads;
}

DrawListRenderer::~DrawListRenderer()
{
    for (const PreparedCopy& copy : _prepared) {
        SDL_DestroyTexture(copy.texture);
    }
}

void DrawListRenderer::Draw(const DrawList& list, const CanvasTransform& transform)
{
    SDL_RenderSetClipRect(_renderer, nullptr);
    const SDL_Color clear = ToSdl(_clear);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(_renderer);
    _batches = 0;
    _blits = 0;
    DropStalePrepared();
    Pass(list, transform, transform.CanvasPixels(), nullptr);
    _texts.EndFrame();
}

void DrawListRenderer::DrawRegions(const DrawList& list, const CanvasTransform& transform,
                                   const std::vector<PixelRect>& regions, const std::vector<Rect>& commandBounds)
{
    _batches = 0;
    _blits = 0;
    DropStalePrepared();
    for (const PixelRect& region : regions) {
        if (region.Empty()) {
            continue;
        }
        // What was there goes first: the region is cleared as a full redraw clears the target,
        // unless the list's first shape paints over all of it anyway.
        if (!PaintedFirst(list, transform, region)) {
            const SDL_Rect rect{region.x, region.y, region.width, region.height};
            SDL_RenderSetClipRect(_renderer, &rect);
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            const SDL_Color clear = ToSdl(_clear);
            SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
            SDL_RenderFillRect(_renderer, &rect);
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        }
        Pass(list, transform, region.Intersect(transform.CanvasPixels()), &commandBounds);
    }
    _texts.EndFrame();
}

bool DrawListRenderer::PaintedFirst(const DrawList& list, const CanvasTransform& transform, const PixelRect& region) const
{
    if (!_blitQuads || list.Commands().empty()) {
        return false;
    }
    const DrawCommand& command = list.Commands().front();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    if (command.kind != DrawKind::Triangles || command.sprite != nullptr || command.indexCount < 6
        || command.firstIndex + std::size_t{6} > indices.size()) {
        return false;
    }
    const std::uint32_t* index = indices.data() + command.firstIndex;
    if (index[3] != index[0] || index[4] != index[2]
        || *std::max_element(index, index + 6) >= vertices.size()) {
        return false;
    }
    const std::array<SDL_Vertex, 4> quad{InPixels(vertices[index[0]], transform, nullptr), InPixels(vertices[index[1]], transform, nullptr),
                                         InPixels(vertices[index[2]], transform, nullptr), InPixels(vertices[index[5]], transform, nullptr)};
    if (quad[0].color.a != 255 || !Uniform(quad) || !Parallelogram(quad) || !Upright(quad)) {
        return false;
    }
    // Blitted as an opaque fill, clipped to the canvas: exactly these pixels, whatever was there.
    const SDL_Rect fill = PixelsInside(quad);
    const PixelRect painted = PixelRect{fill.x, fill.y, fill.w, fill.h}.Intersect(transform.CanvasPixels());
    return !region.Empty() && painted.Intersect(region) == region;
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
    const bool flat = command.sprite == nullptr;
    // Flat shapes sample the atlas's white block, so that they batch with text; where texturing
    // costs per pixel (the software renderer) they go untextured instead.
    SDL_Texture* texture = !flat ? TextureOf(*command.sprite) : _untexturedFlats ? nullptr : _texts.Texture();
    if (texture == nullptr && !(flat && _untexturedFlats)) {
        return; // an undecodable picture draws nothing rather than a flat block
    }
    const SDL_FPoint white = _texts.WhiteUv();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    const auto first = indices.begin() + command.firstIndex;
    const auto last = first + command.indexCount;
    const auto [lowest, highest] = std::minmax_element(first, last);
    if (*highest >= vertices.size()) {
        return; // indices past the vertices: a broken list draws nothing
    }
    Use(texture, flat ? 0 : command.sprite->Serial());
    const auto convert = [&](std::uint32_t index) { return InPixels(vertices[index], transform, flat ? &white : nullptr); };
    if (_blitQuads) {
        // Quads (the triangles abc and acd) that a blit can draw are blitted, the rest batched.
        for (auto index = first; last - index >= 3;) {
            if (last - index >= 6 && index[3] == index[0] && index[4] == index[2]) {
                const std::array<SDL_Vertex, 4> quad{convert(index[0]), convert(index[1]), convert(index[2]), convert(index[5])};
                index += 6;
                if (!Blit(quad, flat)) {
                    AddTriangle(quad[0], quad[1], quad[2]);
                    AddTriangle(quad[0], quad[2], quad[3]);
                }
                continue;
            }
            AddTriangle(convert(index[0]), convert(index[1]), convert(index[2]));
            index += 3;
        }
        return;
    }
    // The command's indices reach a contiguous range of vertices; copy that range once.
    const int base = static_cast<int>(_vertices.size()) - static_cast<int>(*lowest);
    for (std::uint32_t i = *lowest; i <= *highest; ++i) {
        _vertices.push_back(convert(i));
    }
    for (auto index = first; last - index >= 3; index += 3) {
        const int a = base + static_cast<int>(index[0]);
        const int b = base + static_cast<int>(index[1]);
        const int c = base + static_cast<int>(index[2]);
        if (!Visible(_vertices[a], _vertices[b], _vertices[c])) {
            continue;
        }
        _indices.insert(_indices.end(), {a, b, c});
    }
}

// Triangles nobody can see (clear hit areas, faded-out shapes) cost as much as any: they are left
// out.
bool DrawListRenderer::Visible(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c)
{
    return a.color.a != 0 || b.color.a != 0 || c.color.a != 0;
}

void DrawListRenderer::AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c)
{
    if (!Visible(a, b, c)) {
        return;
    }
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), {a, b, c});
    _indices.insert(_indices.end(), {base, base + 1, base + 2});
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
    const std::array<SDL_Vertex, 4> quad{SDL_Vertex{corners[0], color, {uv.x, uv.y + uv.h}},
                                         SDL_Vertex{corners[1], color, {uv.x, uv.y}},
                                         SDL_Vertex{corners[2], color, {uv.x + uv.w, uv.y}},
                                         SDL_Vertex{corners[3], color, {uv.x + uv.w, uv.y + uv.h}}};
    if (_blitQuads && Blit(quad, false)) {
        return;
    }
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), quad.begin(), quad.end());
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        _indices.push_back(base + corner);
    }
}

bool DrawListRenderer::Blit(const std::array<SDL_Vertex, 4>& quad, bool flat)
{
    const SDL_Color color = quad[0].color;
    if (!Uniform(quad) || !Parallelogram(quad)) {
        return false;
    }
    if (color.a == 0) {
        return true; // nothing to see, as with triangles
    }
    if (flat) {
        if (!Upright(quad)) {
            return false;
        }
        const SDL_Rect rect = PixelsInside(quad);
        Flush();
        SDL_SetRenderDrawBlendMode(_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        if (rect.w > 0 && rect.h > 0) {
            SDL_RenderFillRect(_renderer, &rect);
        }
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        ++_blits;
        return true;
    }
    int textureWidth = 0, textureHeight = 0;
    if (SDL_QueryTexture(_batchTexture, nullptr, nullptr, &textureWidth, &textureHeight) != 0) {
        return false;
    }
    const std::optional<Placement> placement = PlacementOf(quad, textureWidth, textureHeight);
    if (!placement) {
        return false;
    }
    const SDL_Rect& source = placement->source;
    const bool upright = placement->Upright();
    const bool scaled = upright && (!Near(placement->Width(), static_cast<float>(source.w)) || !Near(placement->Height(), static_cast<float>(source.h)));
    const int width = upright && !scaled ? source.w : static_cast<int>(std::lround(placement->Width()));
    const int height = upright && !scaled ? source.h : static_cast<int>(std::lround(placement->Height()));
    const SDL_Rect target{static_cast<int>(std::lround(placement->centre.x - static_cast<float>(width) * 0.5f)),
                          static_cast<int>(std::lround(placement->centre.y - static_cast<float>(height) * 0.5f)), width, height};
    Flush();
    // A picture turned, or shown at another size, is drawn from a copy made whole at its drawn
    // size with its tint in it: SDL would otherwise scale and tint it texel by texel every time,
    // and its scaled copy picks its texels from the clipped part alone (clipped, it would differ
    // from the same copy drawn whole). Without such a copy a scaled picture stays triangles.
    SDL_Texture* prepared = (!upright || scaled) && _batchSprite != 0 ? Prepared(source, width, height, color) : nullptr;
    if (scaled && prepared == nullptr) {
        return false;
    }
    SDL_Texture* drawn = prepared != nullptr ? prepared : _batchTexture;
    const SDL_Rect from = prepared != nullptr ? SDL_Rect{0, 0, width, height} : source;
    if (prepared == nullptr) {
        SDL_SetTextureColorMod(_batchTexture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(_batchTexture, color.a);
    }
    if (upright) {
        SDL_RenderCopy(_renderer, drawn, &from, &target);
    } else {
        constexpr double kDegrees = 180.0 / 3.14159265358979323846;
        const double angle = std::atan2(placement->xAxis.y, placement->xAxis.x) * kDegrees;
        // Turned texel by texel, as triangles sample: SDL's smoothed turn costs five times as much.
        SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(drawn, &scaleMode);
        SDL_SetTextureScaleMode(drawn, SDL_ScaleModeNearest);
        SDL_RenderCopyEx(_renderer, drawn, &from, &target, angle, nullptr, SDL_FLIP_NONE);
        SDL_SetTextureScaleMode(drawn, scaleMode);
    }
    SDL_SetTextureColorMod(_batchTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(_batchTexture, 255);
    ++_blits;
    return true;
}

SDL_Texture* DrawListRenderer::Prepared(const SDL_Rect& source, int width, int height, SDL_Color color)
{
    const auto same = [&](const PreparedCopy& copy) {
        return copy.sprite == _batchSprite && copy.width == width && copy.height == height && copy.source.x == source.x
               && copy.source.y == source.y && copy.source.w == source.w && copy.source.h == source.h
               && copy.color.r == color.r && copy.color.g == color.g && copy.color.b == color.b && copy.color.a == color.a;
    };
    if (const auto found = std::find_if(_prepared.begin(), _prepared.end(), same); found != _prepared.end()) {
        found->lastUsed = _frame;
        return found->texture;
    }
    const long pixels = long(width) * height;
    if (width <= 0 || height <= 0 || pixels > kPreparedPixels || SDL_RenderTargetSupported(_renderer) != SDL_TRUE) {
        return nullptr;
    }
    SDL_Texture* copy = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (copy == nullptr) {
        return nullptr;
    }
    // The picture copied over a clear texture, texels and alpha tinted as a blit would tint them.
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, copy);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(_batchTexture, &scaleMode);
    SDL_SetTextureScaleMode(_batchTexture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(_batchTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(_batchTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(_batchTexture, color.a);
    SDL_RenderCopy(_renderer, _batchTexture, &source, nullptr);
    SDL_SetTextureColorMod(_batchTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(_batchTexture, 255);
    SDL_SetTextureBlendMode(_batchTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_batchTexture, scaleMode);
    SDL_SetRenderTarget(_renderer, target);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    ApplyClip(); // a change of target forgets the clip
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    // The least recently used copies make room: a few at a time, and no more pixels in all than
    // one large picture's worth.
    const auto held = [&] {
        long sum = 0;
        for (const PreparedCopy& kept : _prepared) {
            sum += long(kept.width) * kept.height;
        }
        return sum;
    };
    while (!_prepared.empty() && (_prepared.size() >= kMaxPrepared || held() + pixels > kPreparedPixels)) {
        const auto oldest = std::min_element(_prepared.begin(), _prepared.end(),
                                             [](const PreparedCopy& a, const PreparedCopy& b) { return a.lastUsed < b.lastUsed; });
        SDL_DestroyTexture(oldest->texture);
        _prepared.erase(oldest);
    }
    _prepared.push_back({_batchSprite, source, width, height, color, copy, _frame});
    return copy;
}

// Copies no frame drew for a while go.
void DrawListRenderer::DropStalePrepared()
{
    ++_frame;
    for (auto it = _prepared.begin(); it != _prepared.end();) {
        if (it->lastUsed + kPreparedFrames < _frame) {
            SDL_DestroyTexture(it->texture);
            it = _prepared.erase(it);
        } else {
            ++it;
        }
    }
}

void DrawListRenderer::Use(SDL_Texture* texture, std::uint64_t sprite)
{
    _batchSprite = sprite;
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
