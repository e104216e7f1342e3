// Writing pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>

// Writes Width x Height pixels of 0xRRGGBB as an 8-bit RGB PNG; false (with
// Error set) when the file cannot be written.
bool WritePng(const std::string& Path, const uint32_t* Pixels, int Width, int Height, std::string* Error);
