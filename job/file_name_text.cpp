// SPDX-License-Identifier: Apache-2.0
#include "job/file_name_text.h"

#include <algorithm>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"

namespace billprint {

std::string FileNameText(std::string_view fileName) {
  const bool ascii = std::all_of(fileName.begin(), fileName.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(fileName);
  try {
    return Utf8ToGbk(fileName);
  } catch (const BillprintError&) {
    // Not UTF-8 (already GBK, or no text at all) or a character GBK lacks:
    // the name is kept as its bytes.
    return std::string(fileName);
  }
}

}  // namespace billprint
