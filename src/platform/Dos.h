// Stand-in for the DOS services (interrupt 21h) that the program uses.
#pragma once

#include <cstdint>

struct DosVersionNumber {
  uint8_t Major, Minor;
};

// 30h: the DOS version.
DosVersionNumber DosVersion();

struct DosTime {
  uint8_t Hour, Minute, Second, Hundredths;
};

// 2Ch: the time of day.
DosTime DosGetTime();

// 36h for the default drive: the number of available clusters of the file
// system that holds the current directory (capped at 65535, as the call's
// 16-bit register is).
uint16_t DosFreeClusters();

// The command line: the number of arguments and argument Index (1-based),
// empty when missing, as a program's ParamCount and ParamStr give them.
int DosArgumentCount();
const char* DosArgument(int Index);

// File services. Each returns 0 for success or a DOS error code.
constexpr int DosErrorFileNotFound = 2;
constexpr int DosErrorAccessDenied = 5;
constexpr int DosErrorInvalidHandle = 6;
constexpr int DosErrorWriteFault = 29;
constexpr int DosErrorDiskFull = 39;  // disk full (written short)

// 5Bh: creates Name in the current directory; fails if it exists.
int DosCreateNewFile(const char* Name, int* Handle);
// 40h: writes Length bytes; a short write is DosErrorDiskFull.
int DosWriteFile(int Handle, const uint8_t* Data, int Length);
// 3Eh: closes the file, flushing it to the disk.
int DosCloseFile(int Handle);
// 56h: renames From to To, replacing To (a symbolic link named To is
// replaced itself, never followed).
int DosRenameFile(const char* From, const char* To);
// 41h: deletes Name.
int DosDeleteFile(const char* Name);

// 4Ch: ends the process with Status. The host finishes first.
[[noreturn]] void DosExit(int Status);
