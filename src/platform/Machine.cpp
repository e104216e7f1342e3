#include "platform/Machine.h"

#include "platform/Display.h"
#include "platform/Host.h"
#include "platform/KeyboardBios.h"
#include "platform/Pacing.h"
#include "platform/Speaker.h"
#include "platform/Timer.h"
#include "platform/VideoBios.h"

MachineSettings Machine;
Host* ActiveHost = nullptr;

void PlatformReset() {
  Host* Saved = ActiveHost;
  ActiveHost = nullptr;  // no host notices for the power-on state
  BiosSetMode(Machine.StartMode);
  if (Machine.StartMode == TextMode) BiosLoadRomFont(Machine.StartRows > 25 ? 0x12 : 0x14);
  ActiveHost = Saved;
  DisplayClearChanges();
  DisplayMarkEverything();  // a host has shown nothing yet
  KeyboardReset();
  TimerReset();
  PacingReset();
  Speaker = {0, 3, 0, true};
}
