// Benchmark floor: the least an SDL2 program does to show a window. Opens a
// window titled TITLE of WIDTH x HEIGHT, fills it once with 0x0055AA (the
// main screen's background), presents it, and then blocks in SDL's event
// wait until the window is closed. scripts/bench measures its start to the
// first frame and its CPU while it waits, next to the desktop host's. With
// "ticks" after them it wakes instead at each of the PC clock's 18.2 ticks a
// second and does nothing else, until it is ended: the floor of a program
// that must look at the clock that often, as the program's cursor and clock do.
//   sdl-floor TITLE WIDTH HEIGHT [ticks]
#include <SDL.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  bool Ticks = argc == 5 && std::strcmp(argv[4], "ticks") == 0;
  if (argc != 4 && !Ticks) {
    SDL_Log("usage: sdl-floor TITLE WIDTH HEIGHT [ticks]");
    return 2;
  }
  // The window's own pixels, as the desktop host draws them on X.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (Ticks) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // it reads no events: SIGTERM ends it
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* Window = SDL_CreateWindow(argv[1], SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::atoi(argv[2]),
                                        std::atoi(argv[3]), 0);
  SDL_Surface* Surface = Window ? SDL_GetWindowSurface(Window) : nullptr;
  if (!Surface) return 1;
  SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, 0x00, 0x55, 0xAA));
  SDL_UpdateWindowSurface(Window);
  if (Ticks)
    for (;;) poll(nullptr, 0, 55);  // a tick is 54.9 ms
  SDL_Event Event;
  while (SDL_WaitEvent(&Event))
    if (Event.type == SDL_QUIT) break;
  SDL_DestroyWindow(Window);
  SDL_Quit();
  return 0;
}
