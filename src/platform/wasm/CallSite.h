// Where a run-time error is reported to have happened, in WebAssembly: its
// code has no addresses the program can read (a return address would cost a
// walk of the JS stack), so each call site is named by a number made from its
// file and line at compile time: stable from build to build of the same
// source, never zero, and shown as the error address like any other.
#pragma once

#include <cstdint>

// The number of the call site at File, Line: FNV-1a of both, never 0.
constexpr uint32_t CpuSiteNumber(const char* File, uint32_t Line) {
  uint32_t Hash = 2166136261u;
  for (; *File; ++File) Hash = (Hash ^ static_cast<uint8_t>(*File)) * 16777619u;
  for (int Shift = 0; Shift < 32; Shift += 8) Hash = (Hash ^ ((Line >> Shift) & 0xFF)) * 16777619u;
  return Hash ? Hash : 1;
}

// The call site as a code address for CpuCodeOffset, which gives the number
// back. Used by the arithmetic's operations and by RunError.
#define CPU_CALLER() reinterpret_cast<const void*>(static_cast<uintptr_t>(CpuSiteNumber(__FILE_NAME__, __LINE__)))
