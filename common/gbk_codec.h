// SPDX-License-Identifier: Apache-2.0
#pragma once
// Conversion between the job's text (GBK, code page 936, with GB18030's
// four-byte sequences) and Unicode: UTF-8 for design sources, drawing and
// JSON. One rule decides what every byte sequence is, character by
// character as common/gbk_bytes.h cuts the text:
// - a byte below 0x80 is itself, 0x80 the euro sign (code page 936);
// - a double-byte character is its GBK character; a four-byte sequence its
//   GB18030 character;
// - a lead byte whose pair is not GBK is U+FFFD followed by what its second
//   byte is alone; a lead byte at the very end, and 0xFF, are U+FFFD.
// Drawn (the pages, the preview, the PDF and the JSON page list), a control
// byte (below 0x20, and 0x7F) is a space: it takes a place in the line like
// any single-byte character and shows nothing.
#include <string>
#include <string_view>

namespace billprint {

// What one character of the text is in Unicode: one or two code points.
struct GbkCharacterText {
  char32_t codes[2] = {0, 0};
  unsigned count = 0;
};

// One character (one, two or four bytes, as GbkCharLength cuts them).
GbkCharacterText DecodeGbkCharacter(std::string_view character);
// The same as drawn: control bytes are spaces.
GbkCharacterText DrawnGbkCharacter(std::string_view character);

// Decodes a text to UTF-8 by the rule above. Never throws.
std::string GbkToUtf8(std::string_view gbk);
// The same, appended to out (no allocation beyond out's own growth).
void AppendGbkToUtf8(std::string_view gbk, std::string& out);
// The text as drawn, in UTF-8, appended to out.
void AppendDrawnGbkToUtf8(std::string_view gbk, std::string& out);

// Appends one code point to a UTF-8 text.
void AppendUtf8(std::string& out, char32_t code);

// Encodes UTF-8 to GBK (GB18030's four-byte sequences for characters GBK
// lacks). Throws BillprintError for text that is not valid UTF-8.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace billprint
