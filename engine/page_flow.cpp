// SPDX-License-Identifier: Apache-2.0
#include "engine/page_flow.h"

#include <algorithm>
#include <climits>

#include "engine/band_items.h"
#include "engine/geometry.h"

namespace billprint {

// Fills one page at a time from the top and hands each finished page to the sink. Space for all
// page footers is taken off usableBottom_ here, so Place can test a band against it; a band that
// does not fit makes EndPage add the footers and StartPage begin anew. Finish must be called last,
// or the final page never reaches the sink.
PageFlow::PageFlow(const std::vector<std::unique_ptr<Band>>& bands, const Report::PageSink& sink)
    : sink_(sink) {
  for (const std::unique_ptr<Band>& band : bands) {
    if (band->Type() == BandType::PageFooter) {
      pageFooters_.push_back(band.get());
      usableBottom_ -= PxToTenths(band->Height());
    } else if (band->Type() == BandType::ColumnHeader) {
      columnHeaders_.push_back(band.get());
    }
  }
  page_.number = 1;
  page_.items.reserve(itemsReserve_);
}

bool PageFlow::RaiseBeforePrint(Band& band) {
  bool printBand = true;
  if (band.BeforePrint) band.BeforePrint(band, printBand);
  return printBand;
}

void PageFlow::PutBand(const Band& band, int top, bool emptyRow, int clipBottom) {
  BandPlacement placement;
  placement.top = top;
  placement.pageNumber = page_.number;
  placement.emptyRow = emptyRow;
  placement.clipBottom = clipBottom;
  AppendBandItems(band, placement, page_.items);
}

void PageFlow::Place(Band& band, bool emptyRow) {
  // Raised once, before the page break, so a skipped band never starts a new page.
  if (!RaiseBeforePrint(band)) return;
  const int height = PxToTenths(band.Height());
  // StartPage leaves fresh_ true even after column headers, so a band too tall for any page does
  // not push out a page holding headers alone.
  if (y_ + height > usableBottom_ && !fresh_) {
    EndPage();
    StartPage();
  }
  // Only a band taller than the space of an empty page gets here without
  // fitting; it is cut off where the page footers begin.
  const int clipBottom = y_ + height > usableBottom_ ? usableBottom_ : INT_MAX;
  PutBand(band, y_, emptyRow, clipBottom);
  y_ += height;
  fresh_ = false;
}

void PageFlow::EndPage() {
  int top = usableBottom_;
  for (Band* footer : pageFooters_) {
    if (RaiseBeforePrint(*footer)) PutBand(*footer, top, false, INT_MAX);
    // A skipped footer still keeps its space, since usableBottom_ counted it; a skipped column
    // header takes none.
    top += PxToTenths(footer->Height());
  }
  itemsReserve_ = std::max(itemsReserve_, page_.items.size());
  sink_(page_);
}

void PageFlow::StartPage() {
  ++page_.number;
  page_.items.clear();
  page_.items.reserve(itemsReserve_);
  y_ = 0;
  fresh_ = true;
  // Every page after the first begins with the column headers.
  for (Band* header : columnHeaders_) {
    if (!RaiseBeforePrint(*header)) continue;
    PutBand(*header, y_, false, INT_MAX);
    y_ += PxToTenths(header->Height());
  }
}

void PageFlow::Finish() { EndPage(); }

}  // namespace billprint
