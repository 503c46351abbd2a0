// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a printer puts the sheet's drawing: an offset that moves every item of
// a page, for pre-printed stationery that a printer feeds a little off.
#include <string>

#include "engine/page_items.h"

namespace billprint {

// Tenths of a millimetre; positive x moves right, positive y moves down.
struct SheetOffset {
  int x = 0;
  int y = 0;
  bool operator==(const SheetOffset&) const = default;
};

// Moves every item of page by offset.
void ShiftPage(Page& page, SheetOffset offset);

// "+1.5" or "-0.8": tenths of a millimetre as millimetres with one decimal.
std::string MillimetreText(int tenths);

}  // namespace billprint
