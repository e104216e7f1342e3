// The desktop host: the stand-in PC shown in an SDL2 window on the desktop,
// its keyboard read from the desktop's keys and text input, its speaker
// played through the audio device. The default host where a display is.
#pragma once

#include <memory>
#include <string>

#include "host/common/Options.h"
#include "platform/Host.h"

// Opens the window (and the audio device, when there is one) as Settings ask:
// --scale, --fullscreen. Returns nullptr with Error set when no display can be
// reached or no window opened. Called by main through the desktop module
// (DesktopModule.cpp).
std::unique_ptr<Host> CreateDesktopHost(const Options& Settings, std::string* Error);
