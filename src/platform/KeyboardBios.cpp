#include "platform/KeyboardBios.h"

#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Pacing.h"

namespace {

uint16_t KeyRing[KeyBufferCapacity + 1];  // head == tail: empty
int KeyHead = 0, KeyTail = 0;
uint16_t ShiftState = 0;
uint32_t InputSerial = 0;

}  // namespace

bool KeyboardPush(uint16_t Key) {
  ++InputSerial;
  int Next = (KeyTail + 1) % (KeyBufferCapacity + 1);
  if (Next == KeyHead) return false;  // full: the BIOS drops the keystroke
  KeyRing[KeyTail] = Key;
  KeyTail = Next;
  return true;
}

void KeyboardSetShiftState(uint16_t State) {
  if (State != ShiftState) ++InputSerial;
  ShiftState = State;
}

uint32_t KeyboardInputSerial() { return InputSerial; }

int KeyboardCount() { return (KeyTail - KeyHead + KeyBufferCapacity + 1) % (KeyBufferCapacity + 1); }

void KeyboardReset() {
  KeyHead = KeyTail = 0;
  ShiftState = 0;
}

uint16_t BiosReadKey() {
  while (KeyHead == KeyTail) {
    PlatformPollInput();
    if (KeyHead != KeyTail) break;
    PlatformPresent();
    ActiveHost->WaitForInput(NoDeadline);
  }
  uint16_t Key = KeyRing[KeyHead];
  KeyHead = (KeyHead + 1) % (KeyBufferCapacity + 1);
  ++InputSerial;
  return Key;
}

bool BiosKeyWaiting() {
  PlatformPollInput();
  return KeyHead != KeyTail;
}

uint16_t BiosShiftState() { return ShiftState; }

bool BiosStoreKey(uint16_t Key) { return KeyboardPush(Key); }
