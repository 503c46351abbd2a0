// SPDX-License-Identifier: Apache-2.0
#include "statement/dashed_date.h"

namespace billprint {

namespace {

// Up to count bytes from the 0-based offset; nothing past the end.
std::string_view Part(std::string_view text, std::size_t offset, std::size_t count) {
  if (offset >= text.size()) return {};
  return text.substr(offset, count);
}

}  // namespace

std::string FormatDashedDate(std::string_view text) {
  std::string result;
  result.reserve(10);
  result += Part(text, 0, 4);
  result += '-';
  result += Part(text, 4, 2);
  result += '-';
  result += Part(text, 6, 2);
  return result;
}

}  // namespace billprint
