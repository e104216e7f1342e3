#include "host/script/CalcStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CalcStreams::~CalcStreams() { std::free(Buffer); }

bool CalcStreams::ReadLine(std::string* Line) {
  if (Interactive) std::fflush(stdout);
  if (getline(&Buffer, &Capacity, stdin) < 0) return false;
  *Line = Buffer;
  return true;
}

void CalcStreams::Write(const std::string& Text) { std::fwrite(Text.data(), 1, Text.size(), stdout); }

void CalcStreams::Delivered() {
  if (Interactive) std::fflush(stdout);
}

void CalcStreams::Message(const std::string& Message) {
  std::fflush(stdout);
  std::fprintf(stderr, "meridox: %s\n", Message.c_str());
}

bool CalcStreams::Close(std::string* Error) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  *Error = std::string("cannot write to standard output: ") + std::strerror(errno);
  return false;
}
