// Benchmark floor: the least an SDL2 program does to show a window. Opens a
// window titled TITLE of WIDTH x HEIGHT, fills it once with 0x0055AA (the
// main screen's background), presents it, and then blocks in SDL's event
// wait until the window is closed. scripts/bench measures its start to the
// first frame and its CPU while it waits, next to the window host's.
//   sdl-floor TITLE WIDTH HEIGHT
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    SDL_Log("usage: sdl-floor TITLE WIDTH HEIGHT");
    return 2;
  }
  // The window's own pixels, as the window host draws them on X.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* Window = SDL_CreateWindow(argv[1], SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::atoi(argv[2]),
                                        std::atoi(argv[3]), 0);
  SDL_Surface* Surface = Window ? SDL_GetWindowSurface(Window) : nullptr;
  if (!Surface) return 1;
  SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, 0x00, 0x55, 0xAA));
  SDL_UpdateWindowSurface(Window);
  SDL_Event Event;
  while (SDL_WaitEvent(&Event))
    if (Event.type == SDL_QUIT) break;
  SDL_DestroyWindow(Window);
  SDL_Quit();
  return 0;
}
