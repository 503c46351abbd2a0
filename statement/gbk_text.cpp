// SPDX-License-Identifier: Apache-2.0
#include "statement/gbk_text.h"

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
  const char first = pattern[0];
  std::size_t i = 0;
  while (i + m <= n) {
    if (text[i] == first && text.compare(i, m, pattern) == 0) return i + 1;
    i += GbkCharLength(text, i);
  }
  return 0;
}

}  // namespace billprint
