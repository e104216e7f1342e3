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

// Files that replace another whole. The program writes MERIDOX.DOC this way,
// so that the name always holds the old file or the new one, never a part.
//
// Creates, in the current directory, the file that is to replace Name once
// it is complete. Where the file system allows it the file has no name until
// it is put in place, so that nothing is left behind by a save cut short,
// with /proc or without; elsewhere it takes a scratch name of its own, never
// one already there. While a scratch file has a name, the signals that end a
// process from outside wait: it ends before the name is given or once the
// name is gone.
// Fails with DosErrorAccessDenied when Name is a file the user may not write
// (it is not replaced), and with the error of the directory when that takes
// no new file.
int DosCreateReplacement(const char* Name, int* Handle);
// 40h: writes Length bytes; a short write is DosErrorDiskFull, and so is a
// write beyond the process's file-size limit.
int DosWriteFile(int Handle, const uint8_t* Data, int Length);
// 68h: commits the file's data to the disk.
int DosCommitFile(int Handle);
// Puts a complete replacement in place of Name (a symbolic link named Name is
// replaced itself, never followed), with the permission bits of the file it
// replaces, and closes it. On failure Name is as it was and the replacement
// is gone.
int DosPutReplacementInPlace(int Handle, const char* Name);
// Closes a replacement and removes it; Name stays as it was.
void DosDiscardReplacement(int Handle);

// 4Ch: ends the process with Status. The host finishes first.
[[noreturn]] void DosExit(int Status);
