// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_syntax.h"

#include <charconv>
#include <cmath>

namespace billprint {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

void AppendPdfNumber(std::string& out, double value) {
  // Whole thousandths, as the number is written; false for NaN too.
  const double thousandths = std::round(value * 1000.0);
  if (std::fabs(thousandths) < 1e15) {
    AppendPdfThousandths(out, static_cast<long long>(thousandths));
    return;
  }
  // Far beyond any page: the decimal form of the rounded value.
  const double rounded = thousandths / 1000.0;
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
    AppendPdfInteger(out, static_cast<long long>(rounded));
    return;
  }
  char buffer[48];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 3);
  if (error != std::errc()) {
    out += '0';
    return;
  }
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  out.append(buffer, end);
}

void AppendPdfThousandths(std::string& out, long long thousandths) {
  // Digits written backwards into a buffer, the decimals first: integer
  // division by constants only, no floating point.
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  char* at = end;
  unsigned long long magnitude = thousandths < 0
                                     ? 0ULL - static_cast<unsigned long long>(thousandths)
                                     : static_cast<unsigned long long>(thousandths);
  unsigned decimals = static_cast<unsigned>(magnitude % 1000);
  magnitude /= 1000;
  if (decimals != 0) {
    int digits = 3;
    while (decimals % 10 == 0) {  // no trailing zeros
      decimals /= 10;
      --digits;
    }
    for (int i = 0; i < digits; ++i) {
      *--at = static_cast<char>('0' + decimals % 10);
      decimals /= 10;
    }
    *--at = '.';
  }
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (thousandths < 0) *--at = '-';
  out.append(at, end);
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

void AppendUtf16Hex(std::string& out, char32_t character) {
  if (character >= 0x10000) {
    character -= 0x10000;
    AppendHex16(out, static_cast<std::uint16_t>(0xD800 + (character >> 10)));
    AppendHex16(out, static_cast<std::uint16_t>(0xDC00 + (character & 0x3FF)));
  } else {
    AppendHex16(out, static_cast<std::uint16_t>(character));
  }
}

char32_t NextCodePoint(std::string_view utf8, std::size_t& at) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data()) + at;
  const std::size_t left = utf8.size() - at;
  char32_t c = 0xFFFD;
  std::size_t length = 1;
  if (s[0] < 0x80) {
    c = s[0];
  } else if ((s[0] & 0xE0) == 0xC0 && left >= 2) {
    c = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
    length = 2;
  } else if ((s[0] & 0xF0) == 0xE0 && left >= 3) {
    c = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
    length = 3;
  } else if ((s[0] & 0xF8) == 0xF0 && left >= 4) {
    c = (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
    length = 4;
  }
  at += length;
  return c;
}

void AppendPdfTextString(std::string& out, std::string_view utf8) {
  out += "<FEFF";
  for (std::size_t at = 0; at < utf8.size();) AppendUtf16Hex(out, NextCodePoint(utf8, at));
  out += '>';
}

}  // namespace billprint
