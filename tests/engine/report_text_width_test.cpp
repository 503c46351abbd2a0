// SPDX-License-Identifier: Apache-2.0
// Widths of texts in the report font, as auto-size labels take them.
#include "engine/report_text_width.h"

#include <gtest/gtest.h>

#include <string>

#include "common/gbk_codec.h"

namespace billprint {
namespace {

struct WidthCase {
  const char* utf8;
  int size;
  bool bold;
  int px;
};

TEST(ReportTextWidth, MatchesTheDesignedAutoSizeWidths) {
  const WidthCase cases[] = {
      {"基金代码", 9, false, 49},      // 4 x 12 + 1
      {"基金余额(份)", 9, false, 73},  // 5 x 12 + 2 x 6 + 1
      {"基金账号", 10, false, 57},     // 4 x 14 + 1
      {"投资者名称", 10, false, 71},
      {"LabZipCode", 10, false, 71},  // 10 x 7 + 1
      {"第", 10, false, 15},
      {"基金账号", 11, true, 69},  // 4 x (16 + 1) + 1
      {"基金账号", 11, false, 65},
      {"AB", 11, true, 17},  // bold widens double-byte glyphs only
      {"", 10, false, 0},
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(ReportTextWidthPx(Utf8ToGbk(c.utf8), c.size, c.bold), c.px)
        << c.utf8 << " at " << c.size << (c.bold ? " bold" : "");
  }
}

TEST(ReportTextWidth, LeadByteAtTheEndCountsAsOneByte) {
  EXPECT_EQ(ReportTextWidthPx("\xBB\xF9\xBD", 10, false), 14 + 7 + 1);
}

TEST(ReportTextWidth, FourByteCharacterIsAsWideAsADoubleByteOne) {
  EXPECT_EQ(ReportTextWidthPx(Utf8ToGbk("夏𬌗"), 10, false), 2 * 14 + 1);
  EXPECT_EQ(ReportTextWidthPx(Utf8ToGbk("𬌗A"), 11, true), 16 + 1 + 8 + 1);
}

}  // namespace
}  // namespace billprint
