// The program's icon, drawn at build time from its font and palette by
// tools/build/DrawIcon.cpp: the same picture as the icons the desktop entry names.
#pragma once

#include <cstdint>

constexpr int ProgramIconSide = 16;

// ProgramIconSide x ProgramIconSide pixels of 0xRRGGBB, row by row. Read by
// the desktop host when it opens its window.
extern const uint32_t ProgramIcon[ProgramIconSide * ProgramIconSide];
