// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_syntax.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace billprint {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Below this many thousandths a double's truncation and its remainder are
// exact, and the rounded value fits AppendPdfThousandths (below 1e15).
constexpr double kFastLimit = 1e14;

// The decimals of a number with n thousandths (1..999), as written: ".5" for
// 500, ".125" for 125, ".05" for 50; text holds them from its first byte.
struct Decimals {
  char text[4];
  unsigned char length;
};

struct DecimalsTable {
  Decimals of[1000];
};

constexpr DecimalsTable MakeDecimals() {
  DecimalsTable table{};
  for (unsigned n = 1; n < 1000; ++n) {
    Decimals& d = table.of[n];
    d.text[0] = '.';
    d.text[1] = static_cast<char>('0' + n / 100);
    d.text[2] = static_cast<char>('0' + n / 10 % 10);
    d.text[3] = static_cast<char>('0' + n % 10);
    d.length = 4;
    while (d.text[d.length - 1] == '0') --d.length;  // no trailing zeros
  }
  return table;
}

constexpr DecimalsTable kDecimals = MakeDecimals();

}  // namespace

void AppendPdfNumber(std::string& out, double value) {
  // Whole thousandths, rounded halves away from zero as std::round does:
  // the truncated value and the exact remainder beside it (exact while the
  // value is far below 2^52), without a call into the maths library.
  const double scaled = value * 1000.0;
  if (std::fabs(scaled) < kFastLimit) {
    long long thousandths = static_cast<long long>(scaled);
    const double remainder = scaled - static_cast<double>(thousandths);
    if (remainder >= 0.5) {
      ++thousandths;
    } else if (remainder <= -0.5) {
      --thousandths;
    }
    AppendPdfThousandths(out, thousandths);
    return;
  }
  // Whole thousandths, as the number is written; false for NaN too.
  const double thousandths = std::round(scaled);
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
  // Digits written backwards into a buffer, two at a time from a table, the
  // decimals first: integer division by constants only, no floating point.
  // The decimals are copied four bytes at a time, so the buffer has room
  // after its end.
  char buffer[32];
  char* const end = buffer + sizeof buffer - 3;
  char* at = end;
  unsigned long long magnitude = thousandths < 0
                                     ? 0ULL - static_cast<unsigned long long>(thousandths)
                                     : static_cast<unsigned long long>(thousandths);
  const auto decimals = static_cast<unsigned>(magnitude % 1000);
  magnitude /= 1000;
  if (decimals != 0) {
    const Decimals& written = kDecimals.of[decimals];
    at -= written.length;
    std::memcpy(at, written.text, 4);
  }
  while (magnitude >= 100) {
    const auto pair = static_cast<unsigned>(magnitude % 100);
    magnitude /= 100;
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * pair, 2);
  }
  if (magnitude >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * magnitude, 2);
  } else {
    *--at = static_cast<char>('0' + magnitude);
  }
  if (thousandths < 0) *--at = '-';
  out.append(at, static_cast<std::size_t>(end - at));
}

void AppendPdfInteger(std::string& out, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendHex16(std::string& out, std::uint16_t value) {
  const char digits[4] = {kHexDigits[value >> 12 & 0xF], kHexDigits[value >> 8 & 0xF],
                          kHexDigits[value >> 4 & 0xF], kHexDigits[value & 0xF]};
  out.append(digits, 4);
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
