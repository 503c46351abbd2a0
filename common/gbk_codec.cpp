// SPDX-License-Identifier: Apache-2.0
#include "common/gbk_codec.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "common/billprint_error.h"
#include "common/gbk_bytes.h"

namespace billprint {
namespace {

// One conversion descriptor per direction and thread, opened on first use:
// opening one costs far more than converting a short text.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The one code point that in (a whole character) converts to, or 0.
  char32_t One(std::string_view in) const {
    if (!Valid()) return 0;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char32_t out[2] = {0, 0};
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char* to = reinterpret_cast<char*>(out);
    std::size_t toLeft = sizeof out;
    if (iconv(cd_, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) ||
        fromLeft != 0 || toLeft != sizeof out - sizeof(char32_t)) {
      return 0;
    }
    return out[0];
  }

  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// UTF-32 in the machine's byte order.
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// Pairs decode as code page 936 has them; four-byte sequences as GB18030.
const Converter& Cp936Decoder() {
  thread_local const Converter decoder(kUtf32, "CP936");
  return decoder;
}

const Converter& Gb18030Decoder() {
  thread_local const Converter decoder(kUtf32, "GB18030");
  return decoder;
}

// The double-byte characters met so far, by lead << 8 | trail; 0 is not
// looked up yet, kNotGbk a pair that is not GBK.
constexpr char32_t kNotGbk = 0xFFFFFFFF;
char32_t DoubleByte(unsigned char lead, unsigned char trail) {
  thread_local std::unique_ptr<std::array<char32_t, 65536>> known;
  if (!known) known = std::make_unique<std::array<char32_t, 65536>>();
  char32_t& code = (*known)[static_cast<std::size_t>(lead) << 8 | trail];
  if (code == 0) {
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    code = Cp936Decoder().One(std::string_view(pair, 2));
    if (code == 0) code = kNotGbk;
  }
  return code;
}

char32_t SingleByte(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte == 0x80) return 0x20AC;  // the euro sign of code page 936
  return 0xFFFD;
}

bool IsControl(char32_t code) { return code < 0x20 || code == 0x7F; }

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendCharacters(std::string_view gbk, std::string& out, bool drawn) {
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharLength(gbk, i);
    const GbkCharacterText text = drawn ? DrawnGbkCharacter(gbk.substr(i, length))
                                        : DecodeGbkCharacter(gbk.substr(i, length));
    for (unsigned k = 0; k < text.count; ++k) AppendUtf8(out, text.codes[k]);
    i += length;
  }
}

}  // namespace

GbkCharacterText DecodeGbkCharacter(std::string_view character) {
  GbkCharacterText text;
  const auto* bytes = reinterpret_cast<const unsigned char*>(character.data());
  if (character.size() == 1) {
    text.codes[0] = SingleByte(bytes[0]);
    text.count = 1;
  } else if (character.size() == 2) {
    const char32_t code = DoubleByte(bytes[0], bytes[1]);
    if (code != kNotGbk) {
      text.codes[0] = code;
      text.count = 1;
    } else {
      text.codes[0] = 0xFFFD;
      text.codes[1] = SingleByte(bytes[1]);
      text.count = 2;
    }
  } else if (character.size() == 4) {
    const char32_t code = Gb18030Decoder().One(character);
    text.codes[0] = code != 0 ? code : 0xFFFD;
    text.count = 1;
  }
  return text;
}

GbkCharacterText DrawnGbkCharacter(std::string_view character) {
  GbkCharacterText text = DecodeGbkCharacter(character);
  for (unsigned k = 0; k < text.count; ++k) {
    if (IsControl(text.codes[k])) text.codes[k] = U' ';
  }
  return text;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendGbkToUtf8(std::string_view gbk, std::string& out) {
  if (IsAscii(gbk)) {
    out.append(gbk);
    return;
  }
  AppendCharacters(gbk, out, false);
}

void AppendDrawnGbkToUtf8(std::string_view gbk, std::string& out) {
  const bool printable = std::all_of(gbk.begin(), gbk.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
  if (printable) {
    out.append(gbk);
    return;
  }
  AppendCharacters(gbk, out, true);
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  AppendGbkToUtf8(gbk, out);
  return out;
}

namespace {

// The whole text through one encoder; false when it has a character the
// encoding lacks or is not UTF-8.
bool Encode(const Converter& encoder, std::string_view utf8, std::string& out) {
  if (!encoder.Valid()) return false;
  iconv(encoder.Get(), nullptr, nullptr, nullptr, nullptr);
  out.assign(utf8.size() + 4, '\0');  // never longer than UTF-8 (a four-byte sequence at most)
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPos = out.data();
  std::size_t outLeft = out.size();
  if (iconv(encoder.Get(), &in, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
    return false;
  }
  out.resize(static_cast<std::size_t>(outPos - out.data()));
  return true;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  // Code page 936 first, as the job files are written; what it lacks as
  // GB18030's four-byte sequences.
  thread_local const Converter cp936("CP936", "UTF-8");
  thread_local const Converter gb18030("GB18030", "UTF-8");
  std::string out;
  if (Encode(cp936, utf8, out) || Encode(gb18030, utf8, out)) return out;
  throw BillprintError("Text cannot be converted to GBK: " + std::string(utf8));
}

}  // namespace billprint
