// SPDX-License-Identifier: Apache-2.0
#include "common/gbk_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "common/billprint_error.h"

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
  iconv_t Get() const { return cd_; }
  void Reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

const Converter& Decoder() {
  thread_local const Converter decoder("UTF-8", "CP936");
  return decoder;
}

const Converter& Encoder() {
  thread_local const Converter encoder("CP936", "UTF-8");
  return encoder;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void AppendGbkToUtf8(std::string_view gbk, std::string& out) {
  if (IsAscii(gbk)) {
    out.append(gbk);
    return;
  }
  const Converter& decoder = Decoder();
  const std::size_t start = out.size();
  if (!decoder.Valid()) {
    // Without a decoder keep the ASCII and mark everything else as unreadable.
    for (char c : gbk) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out.push_back(c);
      } else {
        out.append(kReplacement);
      }
    }
    return;
  }
  decoder.Reset();
  // A GBK byte never becomes more than three UTF-8 bytes (U+FFFD and the
  // euro sign at 0x80 are three bytes for one byte).
  out.resize(start + gbk.size() * 3);
  char* in = const_cast<char*>(gbk.data());
  std::size_t inLeft = gbk.size();
  char* outPos = out.data() + start;
  std::size_t outLeft = gbk.size() * 3;
  while (inLeft > 0) {
    if (iconv(decoder.Get(), &in, &inLeft, &outPos, &outLeft) != static_cast<std::size_t>(-1)) {
      break;
    }
    // EILSEQ (not GBK) or EINVAL (a lead byte at the end): one replacement
    // character for the first byte, then carry on after it.
    std::copy(kReplacement.begin(), kReplacement.end(), outPos);
    outPos += kReplacement.size();
    outLeft -= std::min(outLeft, kReplacement.size());
    ++in;
    --inLeft;
    decoder.Reset();
  }
  out.resize(static_cast<std::size_t>(outPos - out.data()));
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  AppendGbkToUtf8(gbk, out);
  return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const Converter& encoder = Encoder();
  if (!encoder.Valid()) throw BillprintError("No UTF-8 to GBK converter is available");
  encoder.Reset();
  std::string out(utf8.size(), '\0');  // GBK is never longer than UTF-8
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPos = out.data();
  std::size_t outLeft = out.size();
  if (iconv(encoder.Get(), &in, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
    throw BillprintError("Text cannot be converted to GBK: " + std::string(utf8));
  }
  out.resize(static_cast<std::size_t>(outPos - out.data()));
  return out;
}

}  // namespace billprint
