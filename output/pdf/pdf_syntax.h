// SPDX-License-Identifier: Apache-2.0
#pragma once
// The small pieces of PDF syntax every part of the writer appends: numbers,
// hexadecimal strings, text strings.
#include <cstdint>
#include <string>
#include <string_view>

namespace billprint {

// A real number with at most three decimals, without trailing zeros: the
// value rounded to whole thousandths (halves away from zero), written as
// AppendPdfThousandths does; "0" for -0.0004.
void AppendPdfNumber(std::string& out, double value);
// thousandths / 1000 as a decimal number, without trailing zeros or a
// decimal point when the number is whole: -1500 as "-1.5", 2000 as "2".
void AppendPdfThousandths(std::string& out, long long thousandths);
void AppendPdfInteger(std::string& out, long long value);
// Four hexadecimal digits: one code of a two-byte font encoding.
void AppendHex16(std::string& out, std::uint16_t value);
// A character as UTF-16BE in hexadecimal (a surrogate pair above U+FFFF).
void AppendUtf16Hex(std::string& out, char32_t character);
// The character of UTF-8 text at byte at, which moves past it; U+FFFD (one
// byte on) for a byte that starts no whole sequence.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at);
// A text string (the document's title) as UTF-16BE with its byte order mark,
// in hexadecimal: <FEFF...>.
void AppendPdfTextString(std::string& out, std::string_view utf8);

}  // namespace billprint
