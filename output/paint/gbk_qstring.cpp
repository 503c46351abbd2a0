// SPDX-License-Identifier: Apache-2.0
#include "output/paint/gbk_qstring.h"

#include <string>

#include "common/gbk_codec.h"

namespace billprint {

// Text wholly below 0x80, empty text included, is widened directly as Latin-1; a single higher
// byte sends the whole text through UTF-8 instead.
QString GbkToQString(std::string_view gbk) {
  bool ascii = true;
  for (const char c : gbk) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
  const std::string utf8 = GbkToUtf8(gbk);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace billprint
