// SPDX-License-Identifier: Apache-2.0
#include "job/file_name_text.h"

#include <algorithm>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "common/json_string.h"

namespace billprint {

// Moves file names between their bytes on disk and the GBK or UTF-8 text that is shown, deciding
// by whether the bytes are valid UTF-8. A name that does not convert is still usable: FileNameText
// falls back to the bytes, and AppendJsonFileName adds a percent-encoded copy beside the decoded
// text.
std::string FileNameText(std::string_view fileName) {
  const bool ascii = std::all_of(fileName.begin(), fileName.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // ASCII bytes are the same in UTF-8 and GBK, so there is nothing to convert.
  if (ascii) return std::string(fileName);
  try {
    return Utf8ToGbk(fileName);
  } catch (const BillprintError&) {
    // Not UTF-8 (already GBK, or no text at all) or a character GBK lacks:
    // the name is kept as its bytes.
    return std::string(fileName);
  }
}

std::string FileNameUtf8(std::string_view fileName) {
  return IsValidUtf8(fileName) ? std::string(fileName) : GbkToUtf8(fileName);
}

std::string PercentEncoded(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The percent sign is escaped too, or decoding would be ambiguous: byte 0xB5 becomes %B5,
    // while the literal text %B5 becomes %25B5.
    if (byte > 0x20 && byte < 0x7F && byte != '%') {
      text.push_back(c);
    } else {
      text.push_back('%');
      text.push_back(kHex[byte >> 4]);
      text.push_back(kHex[byte & 0xF]);
    }
  }
  return text;
}

void AppendJsonFileName(std::string& out, std::string_view key, std::string_view fileName) {
  out.push_back('"');
  out.append(key);
  out.append("\": ");
  if (IsValidUtf8(fileName)) {
    AppendJsonString(out, fileName);
    return;
  }
  AppendJsonString(out, GbkToUtf8(fileName));
  out.append(", \"");
  out.append(key);
  out.append("_bytes\": ");
  AppendJsonString(out, PercentEncoded(fileName));
}

}  // namespace billprint
