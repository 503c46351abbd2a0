// SPDX-License-Identifier: Apache-2.0
#pragma once
// Conversion between GBK (code page 936), the text of the core, and UTF-8, the
// text of design sources, drawing and JSON.
#include <string>
#include <string_view>

namespace billprint {

// Decodes GBK to UTF-8. Never throws: a byte sequence that is not GBK (or a
// lead byte at the very end) becomes U+FFFD and decoding goes on with the
// next byte.
std::string GbkToUtf8(std::string_view gbk);
// The same, appended to out (no allocation beyond out's own growth).
void AppendGbkToUtf8(std::string_view gbk, std::string& out);

// Encodes UTF-8 to GBK. Throws BillprintError for text that is not valid
// UTF-8 or has a character GBK cannot hold.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace billprint
