// SPDX-License-Identifier: Apache-2.0
#pragma once
// Byte-level helpers for GBK (code page 936) text. Positions count bytes, a
// double-byte character counts as two; a lead byte is 0x81..0xFE and is
// always followed by its trail byte (whatever that byte is).
#include <cstddef>
#include <string>
#include <string_view>

#include "common/gbk_bytes.h"

namespace billprint {

// Removes every leading and trailing byte whose code is 32 or less.
std::string_view TrimBlanks(std::string_view text);

// The longest prefix of at most maxBytes bytes that does not end inside a
// double-byte character: a character that would cross the cut is dropped whole.
std::string_view CutGbk(std::string_view text, std::size_t maxBytes);

// 1-based position of the first occurrence of pattern in text, 0 if none.
// A byte that is the second half of a double-byte character never begins a match.
std::size_t FindGbk(std::string_view text, std::string_view pattern);

}  // namespace billprint
