// SPDX-License-Identifier: Apache-2.0
#include "job/text_encoding_scan.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace billprint {
namespace {

// One decoder per thread: the same code page the statement is drawn with.
class Cp936Decoder {
 public:
  Cp936Decoder() : cd_(iconv_open("UTF-8", "CP936")) {}
  ~Cp936Decoder() {
    if (Valid()) iconv_close(cd_);
  }
  Cp936Decoder(const Cp936Decoder&) = delete;
  Cp936Decoder& operator=(const Cp936Decoder&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Length of the UTF-8 sequence at text[i], 0 when it is not valid UTF-8.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms and surrogates are not UTF-8.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

}  // namespace

std::optional<std::size_t> FirstNonGbkByte(std::string_view text) {
  if (IsAscii(text)) return std::nullopt;
  thread_local const Cp936Decoder decoder;
  if (!decoder.Valid()) return std::nullopt;
  iconv(decoder.Get(), nullptr, nullptr, nullptr, nullptr);
  std::string out(text.size() * 3 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPos = out.data();
  std::size_t outLeft = out.size();
  if (iconv(decoder.Get(), &in, &inLeft, &outPos, &outLeft) != static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // EILSEQ: an invalid sequence; EINVAL: a lead byte cut off at the end.
  return static_cast<std::size_t>(in - text.data()) + 1;
}

bool LooksLikeUtf8Chinese(std::string_view text) {
  int wide = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    if (length >= 3) ++wide;
    i += length;
  }
  return wide >= 2;
}

}  // namespace billprint
