// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_syntax.h"

#include <charconv>
#include <cmath>

namespace billprint {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendUtf16Unit(std::string& out, unsigned unit) {
  AppendHex16(out, static_cast<std::uint16_t>(unit));
}

}  // namespace

void AppendPdfNumber(std::string& out, double value) {
  const double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
    AppendPdfInteger(out, static_cast<long long>(rounded));
    return;
  }
  char buffer[48];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded,
                                    std::chars_format::fixed, 3);
  if (error != std::errc()) {
    out += '0';
    return;
  }
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  out.append(buffer, end);
}

void AppendPdfInteger(std::string& out, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendHex16(std::string& out, std::uint16_t value) {
  out += kHexDigits[value >> 12 & 0xF];
  out += kHexDigits[value >> 8 & 0xF];
  out += kHexDigits[value >> 4 & 0xF];
  out += kHexDigits[value & 0xF];
}

void AppendPdfTextString(std::string& out, std::string_view utf8) {
  out += "<FEFF";
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    char32_t c = 0xFFFD;
    std::size_t length = 1;
    if (s[i] < 0x80) {
      c = s[i];
    } else if ((s[i] & 0xE0) == 0xC0 && i + 1 < n) {
      c = (s[i] & 0x1Fu) << 6 | (s[i + 1] & 0x3Fu);
      length = 2;
    } else if ((s[i] & 0xF0) == 0xE0 && i + 2 < n) {
      c = (s[i] & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
      length = 3;
    } else if ((s[i] & 0xF8) == 0xF0 && i + 3 < n) {
      c = (s[i] & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 |
          (s[i + 3] & 0x3Fu);
      length = 4;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      AppendUtf16Unit(out, 0xD800 + (c >> 10));
      AppendUtf16Unit(out, 0xDC00 + (c & 0x3FF));
    } else {
      AppendUtf16Unit(out, c);
    }
    i += length;
  }
  out += '>';
}

}  // namespace billprint
