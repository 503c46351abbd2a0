// SPDX-License-Identifier: Apache-2.0
#include "statement/gbk_text.h"

#include <cstring>

namespace billprint {

namespace {

bool IsBlank(char byte) { return static_cast<unsigned char>(byte) <= 32; }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string_view CutGbk(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t i = 0;
  while (i < maxBytes) {
    const std::size_t length = GbkCharLength(text, i);
    if (i + length > maxBytes) break;
    i += length;
  }
  return text.substr(0, i);
}

std::size_t FindGbk(std::string_view text, std::string_view pattern) {
  const std::size_t m = pattern.size();
  const std::size_t n = text.size();
  if (m == 0 || m > n) return 0;
  // A byte that leads no double-byte character is a character of its own:
  // the common case, stepped over without working out a length.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto first = static_cast<unsigned char>(pattern[0]);
  const std::size_t last = n - m;  // the last place the pattern fits
  const std::size_t more = m - 1;  // the pattern's bytes after its first
  std::size_t i = 0;
  while (true) {
    i = SkipSingleBytes(text, i, first);
    if (i > last) return 0;
    const unsigned char byte = bytes[i];
    if (byte == first && (more == 0 || std::memcmp(bytes + i + 1, pattern.data() + 1, more) == 0)) {
      return i + 1;
    }
    i += IsGbkLeadByte(byte) ? GbkCharLength(text, i) : 1;
  }
}

}  // namespace billprint
