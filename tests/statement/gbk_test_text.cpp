// SPDX-License-Identifier: Apache-2.0
#include "tests/statement/gbk_test_text.h"

#include <iconv.h>

#include <stdexcept>

namespace billprint::testing {

// Converts UTF-8 text to GBK bytes with iconv, throwing if the converter cannot be opened or the
// conversion fails, and builds long inputs by repetition.
std::string Gbk(std::string_view utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open GBK failed");
  std::string in(utf8);
  // A GBK character takes at most two bytes, so twice the input size is always enough room.
  std::string out(in.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("text has no GBK form");
  out.resize(out.size() - outLeft);
  return out;
}

std::string Repeat(std::string_view text, int n) {
  std::string result;
  for (int i = 0; i < n; ++i) result += text;
  return result;
}

}  // namespace billprint::testing
