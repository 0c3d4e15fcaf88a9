// Draws a frame's DrawList with an SDL renderer: canvas y-up becomes pixels y-down; flat shapes
// and text lines share the text atlas's texture, so that runs of them go out as one
// SDL_RenderGeometry call (a batch ends only where the texture or the clip changes), except on
// SDL's software renderer, where flat shapes go untextured (its textured fill divides twice per
// pixel); sprites are
// decoded with SDL2_image on first use and kept in the sprite's texture slot; text is rendered at
// the window's pixel scale (crisp at any window size); nested clips intersect; blending is
// straight alpha. Everything outside the canvas (the bars of a window of another shape) stays
// clear. On SDL's software renderer, whose triangles cost a test and a texture lookup per pixel,
// rectangular quads are blitted instead: flat upright ones filled, pictures at their own size
// copied, rotated ones turned by the renderer's blitter, scaled ones copied from a copy kept at
// their drawn size (all of these give the same pixels however they are clipped, so that a
// redrawn region matches a whole redraw; SDL's own scaled copy would sample differently when
// clipped).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/sdl/canvas_transform.h"
#include "engine/sdl/text_atlas.h"

namespace Tazmerin::Engine::Sdl {

class DrawListRenderer {
public:
    // `maxTextureWidth` (0: the renderer's own limit) bounds the width of every text texture.
    DrawListRenderer(SDL_Renderer* renderer, FontCache& fonts, int maxTextureWidth = 0);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Pixels a primitive may reach past its exact outline (smoothing and texture filtering).
    static constexpr int kEdgePixels = 2;
    // The smallest pixel size text is drawn at when the window scales the canvas down.
    static constexpr int kMinReadablePixels = 12;

    // What the target is cleared to: the bars around the canvas where the window's shape differs.
    void SetClearColor(Color color) { _clear = color; }

    // Clears the target and draws `list`.
    void Draw(const DrawList& list, const CanvasTransform& transform);
    // Redraws only `regions` of a target that holds an earlier frame: each is cleared and drawn
    // again, clipped to it, from the commands whose `commandBounds` (canvas, one per command:
    // DamageTracker::CommandBounds) reach it. Without bounds for every command nothing is skipped.
    void DrawRegions(const DrawList& list, const CanvasTransform& transform, const std::vector<PixelRect>& regions,
                     const std::vector<Rect>& commandBounds);
    // The pixels a canvas rectangle's primitives may touch: rounded outwards, kEdgePixels more.
    static PixelRect Reach(const Rect& canvas, const CanvasTransform& transform);

    TextAtlas& Texts() { return _texts; }
    // SDL_RenderGeometry calls of the last frame.
    int Batches() const { return _batches; }
    // Quads of the last frame that were blitted rather than sent as triangles.
    int Blits() const { return _blits; }
    // Whether rectangular quads are blitted (by default on a software renderer only).
    bool BlitsQuads() const { return _blitQuads; }
    void SetBlitQuads(bool blit) { _blitQuads = blit; }
    // Whether flat shapes are drawn untextured rather than from the atlas's white block (by
    // default on a software renderer only, whose textured fill costs twice the untextured one;
    // elsewhere sharing the atlas lets shapes and text go out in one batch).
    bool UntexturedFlats() const { return _untexturedFlats; }
    void SetUntexturedFlats(bool untextured) { _untexturedFlats = untextured; }

private:
    // Whether the list's first primitive is an opaque fill over all of `region` (which then needs
    // no clearing first).
    bool PaintedFirst(const DrawList& list, const CanvasTransform& transform, const PixelRect& region) const;
    // Draws the list clipped to `area`, skipping commands that miss it when bounds are given.
    void Pass(const DrawList& list, const CanvasTransform& transform, const PixelRect& area,
              const std::vector<Rect>* commandBounds);
    void AddTriangles(const DrawList& list, const DrawCommand& command, const CanvasTransform& transform);
    void AddText(const DrawCommand& command, const CanvasTransform& transform);
    void AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    static bool Visible(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void AddQuad(const std::array<SDL_FPoint, 4>& corners, SDL_Color color, const SDL_FRect& uv);
    // Draws the quad (a, b, c, d: the triangles abc and acd) of the batch's texture with a blit,
    // in its place in the painter's order; false when a blit would not draw it as triangles do.
    bool Blit(const std::array<SDL_Vertex, 4>& quad, bool flat);
    // Starts collecting for `texture` (the picture `sprite`'s, 0 for the text atlas or none),
    // sending what was collected for another one first.
    void Use(SDL_Texture* texture, std::uint64_t sprite = 0);
    // The batched picture's `source` scaled to width x height with `color` in its texels, made
    // on first use and kept while frames draw it; null when none can be made.
    SDL_Texture* Prepared(const SDL_Rect& source, int width, int height, SDL_Color color);
    void DropStalePrepared();
    void Flush();
    void PushClip(const PixelRect& clip);
    void PopClip();
    void ApplyClip();
    SDL_Texture* TextureOf(const Sprite& sprite);

    SDL_Renderer* _renderer;
    TextAtlas _texts;
    // Tells the textures kept in sprites whether this renderer (which owns them) still exists.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    // A turned picture's scaled, tinted copy (see Prepared).
    struct PreparedCopy {
        std::uint64_t sprite = 0;
        SDL_Rect source{};
        int width = 0;
        int height = 0;
        SDL_Color color{};
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    static constexpr std::size_t kMaxPrepared = 8;
    static constexpr long kPreparedPixels = 1280L * 720L; // all copies together; a larger picture gets none
    static constexpr std::uint64_t kPreparedFrames = 120; // frames a copy stays unused before it goes
    std::vector<PreparedCopy> _prepared;
    std::uint64_t _frame = 0;

    // The batch being collected, reused every frame.
    SDL_Texture* _batchTexture = nullptr;
    std::uint64_t _batchSprite = 0;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<PixelRect> _clips;
    int _batches = 0;
    int _blits = 0;
    bool _blitQuads = false;
    bool _untexturedFlats = false;
    Color _clear{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace Tazmerin::Engine::Sdl
