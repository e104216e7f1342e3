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

 private:
  void HandleKeyDown(const SDL_KeyboardEvent& Key);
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
};
