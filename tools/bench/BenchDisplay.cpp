// Benchmark helper: runs the program to its main screen (the first wait for
// a key) and times, over many rounds, the whole-frame render into 0xRRGGBB
// pixels and the screen-text dump, each next to its floor: writing every
// pixel of the frame once, and reading every byte of the shown planes once.
// Prints four medians in microseconds: render, render floor, dump, dump floor;
// with the desktop host built, two more: a whole window frame at scale 2 (the
// render and its copy into 32-bit window pixels), and its floor, filling the
// window's pixels once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ExitHandler.h"
#include "host/common/ScreenCells.h"
#include "platform/Display.h"
#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Machine.h"

#ifdef MERIDOX_HAVE_DESKTOP_HOST
#include "host/desktop/PictureScale.h"
#endif

namespace {

template <typename Work>
double MedianMicroseconds(Work Do) {
  std::vector<double> Times;
  for (int Round = 0; Round < 301; ++Round) {
    auto Start = std::chrono::steady_clock::now();
    Do();
    Times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count());
  }
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

class BenchHost : public Host {
 public:
  void PollInput() override {
    // The program asks for a key for the first time: the main screen stands
    // complete. Measure, and end.
    std::vector<uint32_t> Pixels(GraphicsWidth * GraphicsHeight);
    volatile uint64_t Sink = 0;
    double Render = MedianMicroseconds([&] { DisplayRender(Display, Pixels.data()); });
    double RenderFloor = MedianMicroseconds([&] {
      std::fill(Pixels.begin(), Pixels.end(), Sink + 0x0055AA);
      Sink = Sink + Pixels[Pixels.size() / 2];
    });
    double Dump = MedianMicroseconds([&] { Sink = Sink + ScreenText(Display).size(); });
    double DumpFloor = MedianMicroseconds([&] {
      uint64_t Sum = 0;
      for (const auto& Plane : Display.Planes)
        for (int i = 0; i < GraphicsHeight * BytesPerLine; ++i) Sum += Plane[i];
      Sink = Sink + Sum;
    });
    std::printf("%.1f %.1f %.1f %.1f", Render, RenderFloor, Dump, DumpFloor);
#ifdef MERIDOX_HAVE_DESKTOP_HOST
    constexpr int Scale = 2;
    SDL_Surface* Window =
        SDL_CreateRGBSurfaceWithFormat(0, GraphicsWidth * Scale, GraphicsHeight * Scale, 32, SDL_PIXELFORMAT_RGB888);
    if (Window) {
      double Frame = MedianMicroseconds([&] {
        DisplayRender(Display, Pixels.data());
        CopyScaled(Window, Pixels.data(), GraphicsWidth, 0, 0, GraphicsWidth, GraphicsHeight, 0, 0, Scale);
      });
      double FrameFloor = MedianMicroseconds([&] { SDL_FillRect(Window, nullptr, static_cast<uint32_t>(Sink)); });
      std::printf(" %.1f %.1f", Frame, FrameFloor);
      SDL_FreeSurface(Window);
    }
#endif
    std::printf("\n");
    std::exit(0);
  }
  HostMicroseconds Now() override { return TimerMicroseconds(++Ticks); }
  void WaitForInput(HostMicroseconds) override {}
  void Present(const DisplayChanges&) override {}
  void Finish(int) override {}
  uint64_t Ticks = 12 * 3600 * 18;  // about noon
};

}  // namespace

int main() {
  BenchHost Bench;
  ActiveHost = &Bench;
  PlatformReset();
  DosExit(RunProgram());
}
