// SPDX-License-Identifier: Apache-2.0
// Text widths in the report font "新宋体", a fixed-pitch face. The per-size
// widths are those the designs' auto-size labels were laid out with.
#include "engine/report_text_width.h"

#include <cmath>

#include "common/gbk_bytes.h"

namespace billprint {
namespace {

struct CharWidths {
  int doubleByte;
  int singleByte;
};

CharWidths WidthsAt(int fontSize) {
  switch (fontSize) {
    case 9:
      return {12, 6};
    case 10:
      return {14, 7};
    case 11:
      return {16, 8};
    default: {
      const int doubleByte = static_cast<int>(std::lround(fontSize * 96.0 / 72.0)) + 1;
      return {doubleByte, doubleByte / 2};
    }
  }
}

}  // namespace

int ReportTextWidthPx(std::string_view gbkText, int fontSize, bool bold) {
  if (gbkText.empty()) return 0;
  const CharWidths widths = WidthsAt(fontSize);
  int doubleBytes = 0;
  int singleBytes = 0;
  for (std::size_t i = 0; i < gbkText.size();) {
    const std::size_t length = GbkCharLength(gbkText, i);
    if (IsWideCharLength(length)) {
      ++doubleBytes;
    } else {
      ++singleBytes;
    }
    i += length;
  }
  // Synthesised bold widens each double-byte glyph by one pixel.
  const int boldExtra = bold ? doubleBytes : 0;
  return doubleBytes * widths.doubleByte + singleBytes * widths.singleByte + boldExtra + 1;
}

}  // namespace billprint
