/*
 * Clears and sets flags in a copy, leaving the other settings as Saved has them.
 */
#include "host/terminal/RawModes.h"

termios RawModesOf(const termios& Saved) {
  termios Raw = Saved;
  Raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  Raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  Raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE is a field of several bits, so it is cleared before CS8 goes in.
  Raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  Raw.c_cflag |= CS8;
  Raw.c_cc[VMIN] = 1;
  Raw.c_cc[VTIME] = 0;
  return Raw;
}
