// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string_view>

namespace billprint {

// Width in design pixels of a text in the report font "新宋体" at the given size
// and weight (a fixed-pitch face: every double-byte character has one width,
// every single-byte character half of it). Auto-size labels take this width.
int ReportTextWidthPx(std::string_view gbkText, int fontSize, bool bold);

}  // namespace billprint
