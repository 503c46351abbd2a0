// SPDX-License-Identifier: Apache-2.0
#pragma once
// Places bands one under another on A4 pages with no margins. A band that does
// not fit in the space left above the page-footer area ends the page: the
// page footers go to the foot of the sheet, a new page begins with the column
// header bands, then the band is placed. Each finished page goes to the sink.
#include <memory>
#include <vector>

#include "engine/page_items.h"
#include "engine/report.h"

namespace billprint {

class PageFlow {
 public:
  static constexpr int kPageHeight = 2970;  // tenths of a millimetre

  PageFlow(const std::vector<std::unique_ptr<Band>>& bands, const Report::PageSink& sink);

  // Raises the band's BeforePrint and, unless it is skipped, places it under
  // the previous band (on a new page when it does not fit). emptyRow: a list
  // row without a record.
  void Place(Band& band, bool emptyRow = false);
  // Ends the last page (with its page footers).
  void Finish();

 private:
  static bool RaiseBeforePrint(Band& band);
  void PutBand(const Band& band, int top, bool emptyRow, int clipBottom);
  void EndPage();
  void StartPage();

  const Report::PageSink& sink_;
  std::vector<Band*> pageFooters_;
  std::vector<Band*> columnHeaders_;
  int usableBottom_ = kPageHeight;  // top of the page-footer area
  Page page_;
  int y_ = 0;
  // True while no band of the flow is on the page yet: a band that does not
  // fit then stays here (cut off at the page footers) rather than moving on.
  bool fresh_ = true;
  std::size_t itemsReserve_ = 64;
};

}  // namespace billprint
