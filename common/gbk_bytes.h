// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one byte rule of GBK (code page 936) that every part of billprint
// relies on: a lead byte is 0x81..0xFE and is always followed by its trail
// byte (whatever that byte is); every other byte is a character of its own.
#include <cstddef>
#include <string_view>

namespace billprint {

inline bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The length in bytes of the character at byte i of a GBK text: 2 for a lead
// byte with a byte after it, else 1 (a lead byte at the very end stands alone).
inline std::size_t GbkCharLength(std::string_view gbk, std::size_t i) {
  return IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
}

}  // namespace billprint
