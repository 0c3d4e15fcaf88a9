// The last frame kept in a texture of the window's pixel size. Each frame only the regions the
// draw list changed are redrawn into it (cleared, then drawn again clipped to them, with what
// lies beneath), and the whole texture is copied to the window before presenting: a spinner
// costs a spinner's worth of drawing, and what the window shows never depends on what an old
// back buffer held. Where the target keeps its pixels itself, the regions are redrawn straight on
// it, with no texture and no copy. Without render targets every
// changed frame is drawn whole, straight on the window.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/render/damage_tracker.h"
#include "engine/sdl/canvas_transform.h"
#include "engine/sdl/draw_list_renderer.h"

namespace Tazmerin::Engine::Sdl {

class RetainedFrame {
public:
    // Where the last frame is kept: in a texture of our own, or by the renderer's target itself
    // (SDL's software renderer on the window: its pixels stay as drawn from one present to the
    // next, until a resize or an expose, which redraw everything).
    enum class Keeping { InTexture, OnTarget };

    RetainedFrame(SDL_Renderer* renderer, DrawListRenderer& drawer, Keeping keeping = Keeping::InTexture);
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Brings the kept frame up to date with `list`; returns whether anything in it changed.
    bool Update(const DrawList& list, const CanvasTransform& transform);
    // Puts the frame on the window (the renderer's own target): the kept one, or `list` drawn
    // whole when nothing is kept. Present is the caller's.
    void Show(const DrawList& list, const CanvasTransform& transform);
    // The next Update redraws everything (anything uncertain: a resize, an expose).
    void Invalidate();
    // The renderer lost its textures: the kept one is made again, and drawn whole.
    void Recreate();

    // The pixel regions the last Update redrew (the whole target when it drew everything).
    const std::vector<PixelRect>& LastRegions() const { return _pixelRegions; }
    bool Retains() const { return _windowKeeps || _texture != nullptr; }

private:
    // A kept texture of the target's size; false when the renderer cannot draw into textures.
    bool Prepare();

    SDL_Renderer* _renderer;
    DrawListRenderer& _drawer;
    bool _windowKeeps; // the target itself keeps the last frame
    DamageTracker _damage;
    SDL_Texture* _texture = nullptr;
    int _width = 0;
    int _height = 0;
    std::vector<PixelRect> _pixelRegions;
};

} // namespace Tazmerin::Engine::Sdl
