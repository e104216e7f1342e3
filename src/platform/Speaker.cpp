#include "platform/Speaker.h"

#include "platform/Host.h"
#include "platform/Timer.h"

SpeakerState Speaker = {0, 3, 0, true};

void PortOut(uint16_t Port, uint8_t Value) {
  switch (Port) {
    case TimerControlPort:
      // Only commands for channel 2 (bits 7-6 = 10) matter here; bits 3-1
      // give the counting mode, and a new command restarts the byte order.
      if ((Value >> 6) == 2) {
        Speaker.Mode = (Value >> 1) & 7;
        Speaker.LowByteNext = true;
      }
      return;
    case TimerDataPort2:
      if (Speaker.LowByteNext) {
        Speaker.Divisor = (Speaker.Divisor & 0xFF00) | Value;
      } else {
        Speaker.Divisor = static_cast<uint16_t>((Speaker.Divisor & 0x00FF) | Value << 8);
      }
      Speaker.LowByteNext = !Speaker.LowByteNext;
      break;
    case SystemControlPort:
      Speaker.Port61 = Value;
      break;
    default:
      return;
  }
  if (ActiveHost) ActiveHost->SpeakerChanged();
}

uint8_t PortIn(uint16_t Port) { return Port == SystemControlPort ? Speaker.Port61 : 0xFF; }

bool SpeakerSounding() { return (Speaker.Port61 & 3) == 3; }

double SpeakerFrequencyHz() { return PitClockHz / (Speaker.Divisor == 0 ? 65536.0 : Speaker.Divisor); }
