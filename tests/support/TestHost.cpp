/*
 * Each call replaces the single static host, which leaves earlier references dangling, and makes
 * the new one active before settings, platform and screen are reset.
 */
#include "support/TestHost.h"

#include <memory>

#include "console/TextOutput.h"
#include "platform/VideoBios.h"

TestHost& UseTestHost(bool GraphicsScreen) {
  static std::unique_ptr<TestHost> Current;
  Current = std::make_unique<TestHost>();
  ActiveHost = Current.get();
  Machine = MachineSettings{};
  PlatformReset();
  if (GraphicsScreen) {
    LoadPrivateFont();
    for (int Line = 0; Line < 16; ++Line) PrivateFont[16 * 0x23 + Line] = PrivateFont[16 * 0x0E + Line];
    BiosSetMode(0x12);
  }
  return *Current;
}
