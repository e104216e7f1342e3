// The browser host: the stand-in PC drawn on the page's canvas, its keyboard
// read from the page's key events, its speaker played through WebAudio, its
// clipboard the browser's, and its waits handed back to the browser (one
// asynchronous import under ASYNCIFY unwinds the program's stack to the
// page's event loop and rewinds it when a key or the deadline comes, so the
// program's own loops stay as they are). The page's side is BrowserPage.js
// (the imports) and meridox-page.js (canvas, keys, audio, downloads).
#pragma once

#include <memory>

#include "host/common/Options.h"
#include "platform/Host.h"

// The host for the page. Its clock is the real one unless the page's
// address sets one (clock=HH:MM:SS, in Settings.StartSeconds), which runs
// from there, or stands still there with frozen=1 (a test's, so that the
// screen depends on the keys alone). Called by the edition's main.
std::unique_ptr<Host> CreateBrowserHost(const Options& Settings);
