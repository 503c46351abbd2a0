// SPDX-License-Identifier: Apache-2.0
#pragma once
// The byte rule of the job's text that every part of billprint relies on. A
// lead byte is 0x81..0xFE and is followed by its trail byte (whatever that
// byte is): the two are one double-byte character. A GB18030 four-byte
// sequence (lead, digit, lead, digit, within the code space GB18030 maps:
// U+0080..U+FFFF and U+10000..U+10FFFF) is one character too, counted as a
// double-byte character wherever characters are counted: it is never split,
// and it is as wide as one. Every other byte is a character of its own.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace billprint {

inline bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Whether the four bytes at p form a character of GB18030's four-byte code
// space that is mapped to Unicode.
inline bool IsGb18030FourByte(const unsigned char* p) {
  if (!IsGbkLeadByte(p[0]) || p[1] < 0x30 || p[1] > 0x39 || !IsGbkLeadByte(p[2]) || p[3] < 0x30 ||
      p[3] > 0x39) {
    return false;
  }
  const long linear =
      (((p[0] - 0x81L) * 10 + (p[1] - 0x30)) * 126 + (p[2] - 0x81)) * 10 + (p[3] - 0x30);
  constexpr long kLastBmp = 39419;                                    // 84 31 A4 39: U+FFFF
  constexpr long kFirstSupplementary = 189000;                        // 90 30 81 30: U+10000
  constexpr long kLastSupplementary = kFirstSupplementary + 0xFFFFF;  // E3 32 9A 35: U+10FFFF
  return linear <= kLastBmp || (linear >= kFirstSupplementary && linear <= kLastSupplementary);
}

// The length in bytes of the character at byte i of a text: 4 for a GB18030
// four-byte sequence, 2 for a lead byte with a byte after it, else 1 (a lead
// byte at the very end stands alone).
inline std::size_t GbkCharLength(std::string_view gbk, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data()) + i;
  if (!IsGbkLeadByte(p[0]) || i + 1 >= gbk.size()) return 1;
  if (p[1] <= 0x39 && p[1] >= 0x30 && i + 3 < gbk.size() && IsGb18030FourByte(p)) return 4;
  return 2;
}

// The first byte from at on that is 0x80 or above or equals stop, or the
// text's size when there is none: every byte before it is a character of its
// own. Long runs of such bytes (numbers, codes, dates) are stepped over eight
// at a time; the lowest flagged byte of a word is exact.
inline std::size_t SkipSingleBytes(std::string_view text, std::size_t at, unsigned char stop) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t stops = kOnes * stop;
    for (; at + 8 <= size; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, 8);
      const std::uint64_t other = word ^ stops;
      const std::uint64_t flags = (((other - kOnes) & ~other) | word) & kHighs;
      if (flags != 0) return at + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
  }
  while (at < size && bytes[at] < 0x80 && bytes[at] != stop) ++at;
  return at;
}

// Whether a character of that length is as wide as a double-byte one.
inline bool IsWideCharLength(std::size_t length) { return length >= 2; }

}  // namespace billprint
