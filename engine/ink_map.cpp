// SPDX-License-Identifier: Apache-2.0
#include "engine/ink_map.h"

#include <algorithm>

namespace billprint {

// Sorts ink rectangles into rows of 64 tenths, so that Touches compares an item only with ink near
// its height. AddShape and AddArea store through Add, which puts a rectangle into every row it
// spans; Touches finds its rows with the same RowOf. A page 2970 tenths high gets 2970 / 64 + 2 =
// 48 rows.
InkMap::InkMap(int pageHeightTenths)
    : rows_(static_cast<std::size_t>(std::max(pageHeightTenths, 1) / kRowHeight + 2)) {}

int InkMap::RowOf(int y) const {
  const int last = static_cast<int>(rows_.size()) - 1;
  return std::clamp(y / kRowHeight, 0, last);  // off the page: the edge rows
}

void InkMap::Add(const Rect& rect) {
  const int last = RowOf(rect.bottom);
  for (int row = RowOf(rect.top); row <= last; ++row) {
    rows_[static_cast<std::size_t>(row)].push_back(rect);
  }
}

bool InkMap::Touches(const DrawItem& item) const {
  // One tenth of slack on every side: an outline is drawn one device pixel
  // wide around its edge.
  const Rect area{item.x - 1, item.y - 1, item.x + item.w + 1, item.y + item.h + 1};
  const int last = RowOf(area.bottom);
  for (int row = RowOf(area.top); row <= last; ++row) {
    for (const Rect& ink : rows_[static_cast<std::size_t>(row)]) {
      // Edges count as inside, so the outline rectangles of no thickness from AddShape are still
      // found, and ink at x = 100 touches an item ending at 99.
      if (ink.left <= area.right && area.left <= ink.right && ink.top <= area.bottom &&
          area.top <= ink.bottom) {
        return true;
      }
    }
  }
  return false;
}

void InkMap::AddShape(const DrawItem& item) {
  const int right = item.x + item.w;
  const int bottom = item.y + item.h;
  if (item.fill != Fill::White) {
    Add({item.x, item.y, right, bottom});
    return;
  }
  Add({item.x, item.y, right, item.y});
  Add({item.x, bottom, right, bottom});
  Add({item.x, item.y, item.x, bottom});
  Add({right, item.y, right, bottom});
}

void InkMap::AddArea(const DrawItem& item, int inkBottom) {
  Add({item.x, item.y, item.x + item.w, std::max(item.y + item.h, inkBottom)});
}

}  // namespace billprint
