// The floor of a start-up: SDL alone opens a window like the client's, makes a renderer (the one
// SDL_RENDER_DRIVER names, else SDL's first choice), clears and presents one frame, says so on
// stderr as the client does, then waits for its window to be closed or the process to be ended.
#include <SDL.h>

#include <cstdio>

int main(int /*argc*/, char** /*argv*/)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "error: SDL did not start: %s\n", SDL_GetError());
        return 1;
    }
    // As the client does: a software renderer writes straight into the window's pixels.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "error: no window or renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 27, 18, 48, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::fprintf(stderr, "First frame shown, renderer %s\n", info.name != nullptr ? info.name : "unknown");
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
