#include "platform/KeyboardBios.h"

#include "platform/Host.h"

namespace {

uint16_t KeyRing[KeyBufferCapacity + 1];  // head == tail: empty
int KeyHead = 0, KeyTail = 0;
uint16_t ShiftState = 0;

}  // namespace

bool KeyboardPush(uint16_t Key) {
  int Next = (KeyTail + 1) % (KeyBufferCapacity + 1);
  if (Next == KeyHead) return false;  // full: the BIOS drops the keystroke
  KeyRing[KeyTail] = Key;
  KeyTail = Next;
  return true;
}

void KeyboardSetShiftState(uint16_t State) { ShiftState = State; }

int KeyboardCount() { return (KeyTail - KeyHead + KeyBufferCapacity + 1) % (KeyBufferCapacity + 1); }

void KeyboardReset() {
  KeyHead = KeyTail = 0;
  ShiftState = 0;
}

uint16_t BiosReadKey() {
  while (KeyHead == KeyTail) ActiveHost->Pump(true);
  uint16_t Key = KeyRing[KeyHead];
  KeyHead = (KeyHead + 1) % (KeyBufferCapacity + 1);
  return Key;
}

bool BiosKeyWaiting() {
  ActiveHost->Pump(false);
  return KeyHead != KeyTail;
}

uint16_t BiosShiftState() { return ShiftState; }

bool BiosStoreKey(uint16_t Key) { return KeyboardPush(Key); }
