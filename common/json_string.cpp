// SPDX-License-Identifier: Apache-2.0
#include "common/json_string.h"

namespace billprint {
namespace {

// Length of the valid UTF-8 sequence starting at text[i]; 0 if none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  // Leads C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF. Like a
  // stray continuation byte (80..BF), they leave length at 0.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  // This has to come before the loop: at(k) does no bounds check, so a sequence cut off by the end
  // of text must be turned away first.
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((at(k) & 0xC0) != 0x80) return 0;
  }
  // These four leads narrow the second byte's range: E0 80 80 would be overlong, ED A0 80 the
  // surrogate U+D800, F4 90 80 80 U+110000.
  if ((lead == 0xE0 && at(1) < 0xA0) || (lead == 0xED && at(1) > 0x9F) ||
      (lead == 0xF0 && at(1) < 0x90) || (lead == 0xF4 && at(1) > 0x8F)) {
    return 0;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // Runs of bytes that need no escape are appended whole.
  std::size_t plainStart = 0;
  // Bytes from plainStart up to i are checked but not yet appended; every branch that writes a
  // replacement flushes them first.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const std::size_t length = Utf8Length(text, i);
      if (length != 0) {
        i += length;
        continue;
      }
      out.append(text.substr(plainStart, i - plainStart));
      out.append("\xEF\xBF\xBD");
      // Only one byte is given up, so the next is judged afresh: E4 B8 before a quote gives two
      // U+FFFD and then the escaped quote.
      plainStart = ++i;
      continue;
    }
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
      ++i;
      continue;
    }
    out.append(text.substr(plainStart, i - plainStart));
    switch (byte) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        out.append("\\u00");
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
        break;
    }
    plainStart = ++i;
  }
  out.append(text.substr(plainStart));
  out.push_back('"');
}

}  // namespace billprint
