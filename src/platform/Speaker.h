// The PC speaker: channel 2 of the interval timer (ports 42h, 43h) and the
// speaker gate in port 61h, as far as the program drives them.
#pragma once

#include <cstdint>

#include "platform/Host.h"

constexpr uint16_t TimerDataPort2 = 0x42;     // channel 2 count
constexpr uint16_t TimerControlPort = 0x43;   // mode/command register
constexpr uint16_t SystemControlPort = 0x61;  // bit 0 timer 2 gate, bit 1 speaker data

struct SpeakerState {
  uint16_t Divisor;  // channel 2 count; 0 stands for 65536
  uint8_t Mode;      // channel 2 counting mode (3: square wave)
  uint8_t Port61;    // last value written to port 61h
  bool LowByteNext;  // the next write to port 42h loads the low byte
};

// The speaker's state (SpeakerSounding and SpeakerFrequencyHz read it for the hosts).
extern SpeakerState Speaker;

// Writes Value to an I/O port; only 42h, 43h and 61h have an effect.
void PortOut(uint16_t Port, uint8_t Value);

// Reads an I/O port; only 61h is modelled, others read as FFh.
uint8_t PortIn(uint16_t Port);
