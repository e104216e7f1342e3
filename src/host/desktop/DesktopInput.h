// The desktop host's keyboard: SDL's key and text events turned into the BIOS
// keystrokes and the extended shift state, and a paste typed from the
// clipboard a few keys at a time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>

class DesktopInput {
 public:
  // Takes a key, text, keymap or focus event. Called by the host for each
  // event it polls.
  void Handle(const SDL_Event& Event);

  // After a batch of events: the held-back combination goes out (the text of
  // a key press comes with it, or never) and the paste is fed on.
  void AfterEvents() {
    FlushCombination();
    FeedPaste();
  }

  // The extended shift state as the keys now held and the locks make it.
  uint16_t ShiftState() const;

  // Alt-Enter was pressed since the last call: the host toggles full screen.
  bool TakeFullscreenRequest() {
    bool Asked = FullscreenAsked;
    FullscreenAsked = false;
    return Asked;
  }

  // On layouts with AltGr, right Alt types characters instead of making Alt
  // combinations. Called at start and when the keymap changes.
  void NoteKeymap() { RightAltIsAltGr = SDL_GetKeyFromScancode(SDL_SCANCODE_RALT) == SDLK_MODE; }

  // The keys Down (the desktop's key codes, a bit each) are already held as
  // the window opens or gains the keyboard: held, they are not pressed. The
  // desktop reports them as presses all the same (X11 repeats a held key to
  // the window that has the keyboard now), so until each is let go its
  // presses and the text they type count for nothing; a modifier among them
  // still holds. Called by the host then.
  void NoteKeysHeld(const uint8_t Down[32]);

 private:
  void HandleKeyDown(const SDL_KeyboardEvent& Key);
  // Takes the desktop's own event that SDL hands on before the key event it
  // makes of it: whether that press is one of a key held before.
  void HandleDesktopEvent(const SDL_Event& Event);
  void HandleText(const char* Utf8);
  // Delivers the Ctrl or Alt combination held back for the text that may
  // follow it.
  void FlushCombination();
  void ReleaseAllKeys();
  void StartPaste();
  void FeedPaste();
  bool CtrlHeld() const { return Held[SDL_SCANCODE_LCTRL] || Held[SDL_SCANCODE_RCTRL]; }
  bool ShiftHeld() const { return Held[SDL_SCANCODE_LSHIFT] || Held[SDL_SCANCODE_RSHIFT]; }
  // Alt for combinations: left Alt, and right Alt unless it is AltGr.
  bool AltHeld() const { return Held[SDL_SCANCODE_LALT] || (Held[SDL_SCANCODE_RALT] && !RightAltIsAltGr); }

  bool Held[SDL_NUM_SCANCODES] = {};
  bool RightAltIsAltGr = false;
  // A Ctrl or Alt combination of a letter or digit waits for the text that
  // the desktop may send for the same key press: the key's own character
  // confirms it, another one (AltGr's @ or µ) takes its place.
  uint16_t PendingCombination = 0;
  SDL_Keycode LastKeyBase = 0;  // what the last key pressed types on its own
  bool InsertToggled = false;
  bool FullscreenAsked = false;
  std::deque<uint16_t> Paste;
  // The keys held as the window gained the keyboard and not let go since,
  // by the desktop's key codes, which the desktop's own events (handed on
  // while any is held) give before SDL's key event of the same press.
  uint8_t HeldBefore[32] = {};
  bool IgnoreNextKey = false;  // the next key press comes from one of them
  bool IgnoreText = false;     // and the text of that press is theirs too
};
