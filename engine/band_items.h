// SPDX-License-Identifier: Apache-2.0
#pragma once
// The draw items of one band placed on a page.
#include <vector>

#include "engine/page_items.h"
#include "engine/report.h"

namespace billprint {

struct BandPlacement {
  int top = 0;            // tenths of a millimetre from the top of the sheet
  int pageNumber = 1;     // what page-number cells print
  bool emptyRow = false;  // a list row without a record: data cells print nothing
  // Items are cut off at this line (tenths): only a band too tall for its page
  // reaches it.
  int clipBottom = 0x7fffffff;
};

// Appends the band's items in component order. Positions: the component's
// layout pixels turned into tenths, offset by the band's top.
void AppendBandItems(const Band& band, const BandPlacement& placement,
                     std::vector<DrawItem>& items);

}  // namespace billprint
