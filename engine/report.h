// SPDX-License-Identifier: Apache-2.0
#pragma once
// The banded report engine: a report made from a ReportDesign, with run-time
// bands and components whose captions, positions and bindings the layout's
// handlers set, and a run that lays the bands out into pages (A4 portrait, no
// margins).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/band.h"
#include "engine/component.h"
#include "engine/design.h"
#include "engine/page_items.h"

namespace billprint {

class Report {
 public:
  // Checks the design first: every band and component name is used once, a
  // list band's header and footer name group bands of the report, every
  // group band belongs to a list band. A broken design throws BillprintError.
  explicit Report(const ReportDesign& design);
  virtual ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const std::string& Title() const { return title_; }  // GBK

  Band& BandByName(std::string_view name);            // throws BillprintError if absent
  Component& ComponentByName(std::string_view name);  // throws BillprintError if absent
  Band* FindBand(std::string_view name);              // nullptr if absent
  Component* FindComponent(std::string_view name);    // nullptr if absent
  std::vector<std::unique_ptr<Band>>& Bands() { return bands_; }

  // One report run: raises QuickRepBeforePrint, then lays out every page.
  RenderedReport Run();
  // The same run, handing each page to onPage as soon as it is complete
  // (its page footer placed) instead of keeping them all. The page is only
  // valid during the call; onPage may move it away. Writers that stream use
  // this to keep memory flat however long the report.
  using PageSink = std::function<void(Page& page)>;
  void Run(const PageSink& onPage);
  // Raised by the printer side when a printer job has ended (also after a cancel).
  void AfterPrint() { QuickRepAfterPrint(); }

 protected:
  virtual void QuickRepBeforePrint(bool& printReport) { (void)printReport; }
  virtual void QuickRepAfterPrint() {}

 private:
  void CheckListBands() const;

  std::string title_;
  std::vector<std::unique_ptr<Band>> bands_;
  std::unordered_map<std::string_view, Band*> bandsByName_;
  std::unordered_map<std::string_view, Component*> componentsByName_;
};

}  // namespace billprint
