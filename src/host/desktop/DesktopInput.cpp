/*
 * Turns SDL's key and text events into BIOS keystrokes for the platform's keyboard buffer. Handle
 * passes key downs on to be translated by key position, and text by character through code page
 * 437. A letter or digit with Ctrl or Alt waits in PendingCombination, because the text event
 * after it may show that the layout meant another character. HeldBefore silences keys already down
 * when the window gained the keyboard, Held feeds ShiftState, and pasted text queues in Paste
 * until FeedPaste finds room.
 */
#include "host/desktop/DesktopInput.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <vector>

#include "host/common/KeyTable.h"
#include "host/desktop/DesktopConnection.h"
#include "platform/Host.h"

namespace {

constexpr int PasteDepth = 8;  // keystrokes of a paste kept in the BIOS buffer at once

struct ScancodeKey {
  SDL_Scancode Code;
  PcKey Key;
};
// The key positions whose keystrokes come from the key table.
const ScancodeKey ScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Escape},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1},
    {SDL_SCANCODE_KP_2, PcKey::Keypad2},
    {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
    {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7},
    {SDL_SCANCODE_KP_8, PcKey::Keypad8},
    {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter},
    {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide},
};

// Letters, 1 to 9 and the function keys are mapped by offset, so PcKey must list each run in SDL's
// order: SDL_SCANCODE_C is two past A and gives the key two past PcKey::A. SDL puts 0 after 9,
// hence its own test.
PcKey KeyAt(SDL_Scancode Code) {
  if (Code >= SDL_SCANCODE_A && Code <= SDL_SCANCODE_Z)
    return static_cast<PcKey>(static_cast<int>(PcKey::A) + (Code - SDL_SCANCODE_A));
  if (Code >= SDL_SCANCODE_1 && Code <= SDL_SCANCODE_9)
    return static_cast<PcKey>(static_cast<int>(PcKey::Digit1) + (Code - SDL_SCANCODE_1));
  if (Code == SDL_SCANCODE_0) return PcKey::Digit0;
  if (Code >= SDL_SCANCODE_F1 && Code <= SDL_SCANCODE_F12)
    return static_cast<PcKey>(static_cast<int>(PcKey::F1) + (Code - SDL_SCANCODE_F1));
  for (const ScancodeKey& Each : ScancodeKeys)
    if (Each.Code == Code) return Each.Key;
  return PcKey::None;
}

// The Unicode characters of UTF-8 text; malformed bytes are skipped.
std::vector<char32_t> DecodeUtf8(const char* Text) {
  std::vector<char32_t> Characters;
  size_t Size = std::strlen(Text);
  for (size_t At = 0; At < Size;) {
    int32_t Character;
    size_t Length = Utf8Decode(Text, Size, At, &Character);
    if (Length == 0) break;  // cut short at the end
    if (Character >= 0) Characters.push_back(static_cast<char32_t>(Character));
    At += Length;
  }
  return Characters;
}

}  // namespace

void DesktopInput::Handle(const SDL_Event& Event) {
  // An event other than these two settles a waiting combination, pushed here before the event's
  // own keystroke so that the order of typing holds. Desktop events leave it waiting; the key
  // event that follows them settles it.
  if (Event.type != SDL_TEXTINPUT && Event.type != SDL_SYSWMEVENT) FlushCombination();
  switch (Event.type) {
    case SDL_SYSWMEVENT:
      HandleDesktopEvent(Event);
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(Event.key);
      break;
    case SDL_KEYUP:
      Held[Event.key.keysym.scancode] = false;
      break;
    case SDL_TEXTINPUT:
      if (!IgnoreText) HandleText(Event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys();
      break;
    case SDL_KEYMAPCHANGED:
      NoteKeymap();
      break;
    default:
      break;
  }
}

void DesktopInput::NoteKeysHeld(const uint8_t Down[32]) {
  std::memcpy(HeldBefore, Down, sizeof HeldBefore);
  bool Any = std::any_of(std::begin(HeldBefore), std::end(HeldBefore), [](uint8_t Keys) { return Keys != 0; });
  // The desktop's events are handed on only while they are needed: each one
  // wakes the host.
  SDL_EventState(SDL_SYSWMEVENT, Any ? SDL_ENABLE : SDL_DISABLE);
}

// Runs ahead of the SDL key event for the same key. A press of a key in HeldBefore is marked to be
// ignored; its release clears the bit, so the next press counts, and once the last bit goes
// NoteKeysHeld turns these desktop events off.
void DesktopInput::HandleDesktopEvent(const SDL_Event& Event) {
  bool Pressed = false;
  int Code = DesktopKeyEventCode(Event, &Pressed);
  bool HeldBeforeFocus = Code > 0 && Code < 256 && (HeldBefore[Code / 8] & (1 << (Code % 8)));
  IgnoreNextKey = HeldBeforeFocus && Pressed;
  IgnoreText = false;
  if (HeldBeforeFocus && !Pressed) {
    HeldBefore[Code / 8] &= static_cast<uint8_t>(~(1 << (Code % 8)));
    NoteKeysHeld(HeldBefore);
  }
}

void DesktopInput::HandleKeyDown(const SDL_KeyboardEvent& Key) {
  SDL_Scancode Code = Key.keysym.scancode;
  // Marked even for an ignored press, so that a Shift held since before the focus still shows in
  // ShiftState.
  Held[Code] = true;
  // The mark serves one key down and passes to IgnoreText, which drops the text of the same press
  // until the next desktop event.
  if (IgnoreNextKey) {
    IgnoreNextKey = false;
    IgnoreText = true;
    return;
  }
  LastKeyBase = Key.keysym.sym;
  bool Shift = ShiftHeld(), Ctrl = CtrlHeld(), Alt = AltHeld();
  if ((Code == SDL_SCANCODE_RETURN || Code == SDL_SCANCODE_KP_ENTER) && Alt && !Ctrl) {
    if (!Key.repeat) FullscreenAsked = true;
    return;
  }
  if (Key.keysym.sym == SDLK_v && Ctrl && Shift && !Alt) {
    if (!Key.repeat) StartPaste();
    return;
  }
  // Keypad 0 counts as Ins below when Num Lock and Shift agree: both off, or both on, as Shift
  // reverses Num Lock.
  bool NumLock = SDL_GetModState() & KMOD_NUM;
  PcKey Pressed = KeyAt(Code);
  // The BIOS flips its Insert flag on the Ins keystroke.
  if (!Key.repeat && (Pressed == PcKey::Insert || (Pressed == PcKey::Keypad0 && NumLock == Shift)))
    InsertToggled = !InsertToggled;
  uint16_t Keystroke = BiosKeystroke(Pressed, {Shift, Ctrl, Alt, NumLock});
  if (Keystroke && (Ctrl || Alt) && Pressed >= PcKey::A && Pressed <= PcKey::Digit9)
    PendingCombination = Keystroke;
  else if (Keystroke)
    KeyboardPush(Keystroke);
}

void DesktopInput::FlushCombination() {
  if (PendingCombination) KeyboardPush(PendingCombination);
  PendingCombination = 0;
}

void DesktopInput::HandleText(const char* Utf8) {
  std::vector<char32_t> Characters = DecodeUtf8(Utf8);
  if (PendingCombination || CtrlHeld() || AltHeld()) {
    // With Ctrl or Alt down, the key's own character belongs to the
    // combination, typed from the key's position; another character is the
    // layout's (AltGr on most European layouts types @, { or µ so).
    char32_t First = Characters.empty() ? 0 : Characters[0];
    // SDL names letter keys in lower case, so with Shift an A must become a to match LastKeyBase.
    // The bound keeps tolower within the values it accepts.
    if (First < 0x80) First = static_cast<char32_t>(std::tolower(static_cast<int>(First)));
    // With Alt-A waiting, the text a matches and the combination is pushed, its character dropped.
    // With Q waiting, the text @ does not match, so the combination is discarded and @ is typed.
    if (First == static_cast<char32_t>(LastKeyBase)) {
      FlushCombination();
      return;
    }
    PendingCombination = 0;
  }
  for (char32_t Character : Characters) {
    int Code = Cp437FromUnicode(Character);
    if (Code >= 0x20) KeyboardPush(TextKeystroke(static_cast<uint8_t>(Code)));
  }
}

void DesktopInput::ReleaseAllKeys() {
  // The key-ups of keys let go elsewhere never come to us.
  std::fill(std::begin(Held), std::end(Held), false);
  const uint8_t None[32] = {};
  NoteKeysHeld(None);
  SDL_ResetKeyboard();
}

// Appends to Paste, so a second paste follows the first. The text a CR LF b queues a, Enter, b,
// while LF LF queues Enter twice; characters whose code is below 0x20 are left out, apart from
// tabs and line ends.
void DesktopInput::StartPaste() {
  char* Text = SDL_GetClipboardText();
  if (!Text) return;
  bool AfterCarriageReturn = false;
  for (char32_t Character : DecodeUtf8(Text)) {
    if (Character == '\n' && AfterCarriageReturn) {
      AfterCarriageReturn = false;
      continue;  // CR LF is one line end
    }
    AfterCarriageReturn = Character == '\r';
    if (Character == '\r' || Character == '\n') {
      Paste.push_back(KeystrokeEnter);
    } else if (Character == '\t') {
      Paste.push_back(KeystrokeTab);
    } else if (int Code = Cp437FromUnicode(Character); Code >= 0x20) {
      Paste.push_back(TextKeystroke(static_cast<uint8_t>(Code)));
    }
  }
  SDL_free(Text);
}

// Keys already waiting count too: with 5 in the buffer 3 more go in, and the rest stay in Paste
// for the next call.
void DesktopInput::FeedPaste() {
  // A few at a time, so that the buffer keeps room and never overflows.
  while (!Paste.empty() && KeyboardCount() < PasteDepth) {
    KeyboardPush(Paste.front());
    Paste.pop_front();
  }
}

uint16_t DesktopInput::ShiftState() const {
  // Held tells whether a lock key is down, not whether its lock is on, so the locks come from SDL.
  SDL_Keymod Locks = SDL_GetModState();
  uint16_t State = 0;
  if (Held[SDL_SCANCODE_RSHIFT]) State |= ShiftRightShift;
  if (Held[SDL_SCANCODE_LSHIFT]) State |= ShiftLeftShift;
  if (Held[SDL_SCANCODE_LCTRL]) State |= ShiftCtrl | HeldLeftCtrl;
  if (Held[SDL_SCANCODE_RCTRL]) State |= ShiftCtrl | HeldRightCtrl;
  // The Alt bits must be in State before the SysRq test below, which reads ShiftAlt from it.
  if (Held[SDL_SCANCODE_LALT]) State |= ShiftAlt | HeldLeftAlt;
  if (Held[SDL_SCANCODE_RALT]) State |= ShiftAlt | HeldRightAlt;
  if (Locks & KMOD_SCROLL) State |= ShiftScrollLockOn;
  if (Locks & KMOD_NUM) State |= ShiftNumLockOn;
  if (Locks & KMOD_CAPS) State |= ShiftCapsLockOn;
  if (InsertToggled) State |= ShiftInsertOn;
  if (Held[SDL_SCANCODE_SCROLLLOCK]) State |= HeldScrollLock;
  if (Held[SDL_SCANCODE_NUMLOCKCLEAR]) State |= HeldNumLock;
  if (Held[SDL_SCANCODE_CAPSLOCK]) State |= HeldCapsLock;
  // SysRq is Alt with Print Screen on the enhanced keyboard.
  if (Held[SDL_SCANCODE_SYSREQ] || (Held[SDL_SCANCODE_PRINTSCREEN] && (State & ShiftAlt))) State |= HeldSysRq;
  return State;
}
