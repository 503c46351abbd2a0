// SPDX-License-Identifier: Apache-2.0
#include "output/print/sheet_offset.h"

namespace billprint {

void ShiftPage(Page& page, SheetOffset offset) {
  if (offset == SheetOffset{}) return;
  // The items change in place, so a second call shifts them again.
  for (DrawItem& item : page.items) {
    item.x += offset.x;
    item.y += offset.y;
  }
}

std::string MillimetreText(int tenths) {
  // The sign is written separately because -8 / 10 is 0 and would lose it; 0 gives "+0.0".
  const int size = tenths < 0 ? -tenths : tenths;
  return std::string(tenths < 0 ? "-" : "+") + std::to_string(size / 10) + "." +
         std::to_string(size % 10);
}

}  // namespace billprint
