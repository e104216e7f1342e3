// The start-up of the desktop's libraries (the X and D-Bus clients, the
// sound servers' clients), done quietly.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// The leak checker of the sanitizer build, where it is linked in.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

// Runs Start with the leak checker looking away and standard error going
// nowhere: the libraries keep what they allocate while starting until the
// process ends, or are unloaded before it does; and without a sound card they
// print their search for one, when silence is no error. Their failures come
// back through SDL_GetError. Used by the desktop host and its sound.
template <typename Function>
auto StartLibraries(Function Start) {
  std::fflush(stderr);
  int Saved = dup(STDERR_FILENO), Nowhere = open("/dev/null", O_WRONLY);
  if (Saved >= 0 && Nowhere >= 0) dup2(Nowhere, STDERR_FILENO);
  if (__lsan_disable) __lsan_disable();
  auto Result = Start();
  if (__lsan_enable) __lsan_enable();
  if (Saved >= 0 && Nowhere >= 0) dup2(Saved, STDERR_FILENO);
  if (Saved >= 0) close(Saved);
  if (Nowhere >= 0) close(Nowhere);
  return Result;
}
