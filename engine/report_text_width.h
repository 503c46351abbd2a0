// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string_view>

namespace billprint {

// Width in design pixels of a text in the report font "新宋体" at the given size
// and weight (a fixed-pitch face: every double-byte character has one width,
// every single-byte character half of it). Auto-size labels take this width.
int ReportTextWidthPx(std::string_view gbkText, int fontSize, bool bold);

// Bold, which the report font's installed faces lack, is drawn the same way
// on every device: the regular glyphs with their outlines stroked over them,
// the pen kBoldStrokeEm of the em wide; and each double-byte character of a
// bold text advances one layout pixel (kBoldExtraInch) further, as in the
// width model above.
inline constexpr double kBoldStrokeEm = 1.0 / 24.0;
inline constexpr double kBoldExtraInch = 1.0 / 96.0;

}  // namespace billprint
