/*
 * Brings a kept picture up to date with a draw list, then puts it on the window. Update must run
 * before Show: Prepare picks the target and resets the damage when that target is new or resized,
 * Track turns the list into changed regions, and these are redrawn. Show then copies the texture,
 * or draws the list whole when there is none.
 */
#include "engine/sdl/retained_frame.h"

namespace Tazmerin::Engine::Sdl {

RetainedFrame::RetainedFrame(SDL_Renderer* renderer, DrawListRenderer& drawer, Keeping keeping)
    : _renderer(renderer), _drawer(drawer), _windowKeeps(keeping == Keeping::OnTarget)
{
}

// The renderer must still exist here, so the owner has to destroy this object first.
RetainedFrame::~RetainedFrame()
{
    if (_texture != nullptr) {
        SDL_DestroyTexture(_texture);
    }
}

void RetainedFrame::Invalidate() { _damage.Reset(); }

void RetainedFrame::Recreate()
{
    if (_texture != nullptr) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
    }
    _damage.Reset();
}

bool RetainedFrame::Prepare()
{
    int width = 0, height = 0;
    // SDL reports the size of the current target, so the window must be selected before asking.
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    if (_windowKeeps) {
        if (width != _width || height != _height) {
            _width = width;
            _height = height;
            _damage.Reset();
        }
        return width > 0 && height > 0;
    }
    // A window going from 1280x720 to 1920x1080 drops the old texture here, and the next step
    // makes one of the new size.
    if (_texture != nullptr && (width != _width || height != _height)) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
    }
    if (_texture == nullptr && SDL_RenderTargetSupported(_renderer) == SDL_TRUE && width > 0 && height > 0) {
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (_texture != nullptr) {
            // Without blending, the later copy replaces the window's pixels whatever alpha the
            // texture holds.
            SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(_texture, SDL_ScaleModeNearest);
            _width = width;
            _height = height;
            _damage.Reset(); // a new texture holds nothing yet
        }
    }
    return _texture != nullptr && SDL_SetRenderTarget(_renderer, _texture) == 0;
}

bool RetainedFrame::Update(const DrawList& list, const CanvasTransform& transform)
{
    const bool retained = Prepare();
    // Tracked even when nothing is kept, because the result also tells the caller whether the
    // frame changed.
    const std::vector<Rect>& regions = _damage.Track(list);
    _pixelRegions.clear();
    if (!retained) {
        // Nothing kept: the window gets whole frames, drawn in Show.
        SDL_SetRenderTarget(_renderer, nullptr);
        return !regions.empty();
    }
    if (regions.empty()) {
        SDL_SetRenderTarget(_renderer, nullptr);
        return false;
    }
    if (_damage.WholeCanvas()) {
        _pixelRegions.push_back({0, 0, _width, _height});
        _drawer.Draw(list, transform);
    } else {
        for (const Rect& region : regions) {
            // Regions come in canvas units; the drawer clips in pixels.
            _pixelRegions.push_back(DrawListRenderer::Reach(region, transform));
        }
        _drawer.DrawRegions(list, transform, _pixelRegions, _damage.CommandBounds());
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    return true;
}

void RetainedFrame::Show(const DrawList& list, const CanvasTransform& transform)
{
    SDL_SetRenderTarget(_renderer, nullptr);
    if (_windowKeeps) {
        return; // Update drew on the window itself
    }
    if (_texture == nullptr) {
        _drawer.Draw(list, transform);
        return;
    }
    // A clip left set on the window would crop the copy.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
}

} // namespace Tazmerin::Engine::Sdl
