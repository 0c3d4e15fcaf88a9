// Draws a frame's DrawList with an SDL renderer: triangles through SDL_RenderGeometry (canvas
// y-up turned into pixels y-down), sprites decoded with SDL2_image on first use and kept in the
// sprite's texture slot, text lines from the text cache at the window's pixel scale (crisp on
// any window size), nested clips intersected, straight alpha blending. Everything outside the
// canvas (the bars of a window of another shape) stays clear.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/sdl/canvas_transform.h"
#include "engine/sdl/text_texture_cache.h"

namespace Tazmerin::Engine::Sdl {

class DrawListRenderer {
public:
    DrawListRenderer(SDL_Renderer* renderer, FontCache& fonts);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // Clears the target and draws `list`.
    void Draw(const DrawList& list, const CanvasTransform& transform);

    TextTextureCache& Texts() { return _texts; }

private:
    void DrawTriangles(const DrawList& list, const DrawCommand& command);
    void DrawText(const DrawCommand& command, const CanvasTransform& transform);
    void PushClip(const PixelRect& clip);
    void PopClip();
    SDL_Texture* TextureOf(const Sprite& sprite);

    SDL_Renderer* _renderer;
    TextTextureCache _texts;
    // Tells the textures kept in sprites whether this renderer (which owns them) still exists.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::vector<SDL_Vertex> _vertices; // the list's vertices in pixels, reused every frame
    std::vector<PixelRect> _clips;
};

} // namespace Tazmerin::Engine::Sdl
