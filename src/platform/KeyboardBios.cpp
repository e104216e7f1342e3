#include "platform/KeyboardBios.h"

#include "platform/Display.h"
#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Pacing.h"

namespace {

uint16_t KeyRing[KeyBufferCapacity + 1];  // head == tail: empty
int KeyHead = 0, KeyTail = 0;
uint16_t ShiftState = 0;
uint32_t InputSerial = 0;
bool Awaited = false;                   // the last keyboard service was 11h, and it found no keystroke
int AwaitedColumn = 0, AwaitedRow = 0;  // the text position at the first 11h of that wait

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
  Awaited = false;
  ShiftState = 0;
}

uint16_t BiosReadKey() {
  Awaited = false;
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
  bool Waiting = KeyHead != KeyTail;
  if (!Waiting && !Awaited) {
    AwaitedColumn = Display.CursorColumn;
    AwaitedRow = Display.CursorRow;
  }
  Awaited = !Waiting;
  return Waiting;
}

bool KeyboardWaitPosition(int* Column, int* Row) {
  *Column = AwaitedColumn;
  *Row = AwaitedRow;
  return Awaited;
}

uint16_t BiosShiftState() { return ShiftState; }

bool BiosStoreKey(uint16_t Key) { return KeyboardPush(Key); }
