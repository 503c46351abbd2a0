/*
 * Converts a UTF-8 file name to CP936 and returns the bytes unchanged whenever the conversion is
 * unavailable or incomplete, so a failure shows only as unconverted text.
 */
#include "launcher/file_name_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace billprint {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string FileNameText(std::string_view fileName) {
  if (IsAscii(fileName)) return std::string(fileName);
  iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(fileName);

  std::string in(fileName);
  // Ample, as CP936 needs at most two bytes a character: one three-byte character gets 10 bytes,
  // uses 2, leaves outLeft at 8 and is cut to 2.
  std::string out(in.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // Invalid UTF-8, a character GBK lacks or an incomplete sequence: keep the bytes.
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::string(fileName);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace billprint
