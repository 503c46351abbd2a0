// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where on a page something other than white paper has been drawn so far, in
// tenths of a millimetre. A white label fill over a place with no ink changes
// nothing, and skipping it keeps a PDF page's content short.
#include <vector>

#include "engine/page_items.h"

namespace billprint {

class InkMap {
 public:
  explicit InkMap(int pageHeightTenths);

  // Whether any ink lies on or within one tenth of the item's rectangle.
  bool Touches(const DrawItem& item) const;
  // A shape leaves its outline, and its inside when filled grey.
  void AddShape(const DrawItem& item);
  // A label's rectangle, once it is filled grey or holds text; a text may
  // reach below its rectangle down to inkBottom.
  void AddArea(const DrawItem& item, int inkBottom);

 private:
  struct Rect {
    int left, top, right, bottom;  // inclusive
  };
  void Add(const Rect& rect);
  int RowOf(int y) const;

  static constexpr int kRowHeight = 64;  // tenths per bucket
  std::vector<std::vector<Rect>> rows_;
};

}  // namespace billprint
