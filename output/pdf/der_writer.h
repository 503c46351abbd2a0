// SPDX-License-Identifier: Apache-2.0
#pragma once
// The few DER encodings a CMS signature is built of: a tag and its length
// before content already encoded.
#include <string>
#include <string_view>

namespace billprint {

// tag, then the definite length of content, then content.
inline std::string DerElement(unsigned char tag, std::string_view content) {
  std::string out(1, static_cast<char>(tag));
  const std::size_t size = content.size();
  if (size < 0x80) {
    out += static_cast<char>(size);
  } else {
    int bytes = 0;
    for (std::size_t rest = size; rest != 0; rest >>= 8) ++bytes;
    out += static_cast<char>(0x80 | bytes);
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(size >> (8 * i) & 0xFF);
  }
  out += content;
  return out;
}

inline constexpr unsigned char kDerInteger = 0x02;
inline constexpr unsigned char kDerOctetString = 0x04;
inline constexpr unsigned char kDerSequence = 0x30;
inline constexpr unsigned char kDerSet = 0x31;

inline std::string DerSequence(std::string_view content) {
  return DerElement(kDerSequence, content);
}
inline std::string DerSet(std::string_view content) { return DerElement(kDerSet, content); }

}  // namespace billprint
