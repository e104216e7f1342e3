/*
 * Converts a picture of 32-bit pixels to PNG through libpng, one row at a time. A libpng error
 * jumps from OnPngError back into WritePng, where failure and success share one ending: destroy
 * the structs, close the file, report. PngFailure carries the errno across that jump.
 */
#include "host/script/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/common/Excerpt.h"

namespace {

// libpng's errors end the writing here, in the caller's terms, not on
// standard error in its own; the system's reason is kept from the moment the
// error came (a write refused), before cleaning up can change it.
struct PngFailure {
  int Errno = 0;
};

[[noreturn]] void OnPngError(png_structp Png, png_const_charp) {
  static_cast<PngFailure*>(png_get_error_ptr(Png))->Errno = errno;
  // libpng's error handler must not return; this lands at the setjmp in WritePng.
  png_longjmp(Png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const std::string& Path, const uint32_t* Pixels, int Width, int Height, std::string* Error) {
  std::FILE* File = std::fopen(Path.c_str(), "wb");
  if (!File) {
    *Error = "cannot write " + Excerpt(Path) + ": " + std::strerror(errno);
    return false;
  }
  PngFailure Failure;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Failure, OnPngError, OnPngWarning);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  // Allocated before the setjmp, so that a jump out of libpng skips no destructor.
  std::vector<png_byte> Row(static_cast<size_t>(Width) * 3);
  bool Ok = Png && Info;
  if (Ok && setjmp(png_jmpbuf(Png)) == 0) {
    png_init_io(Png, File);
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(Png, Info);
    for (int Y = 0; Y < Height; ++Y) {
      for (int X = 0; X < Width; ++X) {
        uint32_t Pixel = Pixels[Y * Width + X];
        // 0x123456 becomes the bytes 12, 34, 56: each cast keeps the low eight bits.
        Row[3 * X] = static_cast<png_byte>(Pixel >> 16);
        Row[3 * X + 1] = static_cast<png_byte>(Pixel >> 8);
        Row[3 * X + 2] = static_cast<png_byte>(Pixel);
      }
      png_write_row(Png, Row.data());
    }
    png_write_end(Png, nullptr);
  } else {
    Ok = false;
  }
  png_destroy_write_struct(&Png, &Info);
  // Closing flushes buffered bytes, so a full disk may show only here; an earlier failure keeps
  // its own errno.
  if (std::fclose(File) != 0 && Ok) {
    Ok = false;
    Failure.Errno = errno;
  }
  if (!Ok)
    *Error = "cannot write " + Excerpt(Path) + (Failure.Errno ? std::string(": ") + std::strerror(Failure.Errno) : "");
  return Ok;
}
