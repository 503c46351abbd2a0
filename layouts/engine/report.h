#pragma once
// The banded report engine: a report made from a ReportDesign, with run-time
// components whose captions, positions and bindings the layout's handlers set,
// and a run that lays the bands out into pages (A4 portrait, no margins).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "layouts/engine/data_set.h"
#include "layouts/engine/design.h"
#include "layouts/engine/page_items.h"

namespace billprint {

class Band;

// A run-time component: a label, data cell, shape or page number of a band.
class Component {
 public:
  explicit Component(const ComponentDesign& design);

  const ComponentDesign& Design() const { return design_; }
  std::string_view Name() const { return design_.name; }

  // Label caption (GBK). Until set, the design caption.
  std::string_view Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  int Left() const { return left_; }
  int Top() const { return top_; }  // layout pixels
  void SetTop(int topPx) { top_ = topPx; }
  int Height() const { return height_; }
  int Width() const { return width_; }

  // Data cells: the data set and the field they show. The field is looked up
  // in the data set given before it; without one it shows nothing.
  void SetDataSet(const billprint::DataSet* dataSet) { dataSet_ = dataSet; }
  void SetDataField(std::string_view fieldName);
  const billprint::DataSet* DataSet() const { return dataSet_; }
  int DataColumn() const { return dataColumn_; }

 private:
  const ComponentDesign& design_;
  std::string caption_;
  int left_, top_, width_, height_;
  const billprint::DataSet* dataSet_ = nullptr;
  int dataColumn_ = 0;
};

class Band {
 public:
  explicit Band(const BandDesign& design);

  const BandDesign& Design() const { return design_; }
  std::string_view Name() const { return design_.name; }
  BandType Type() const { return design_.type; }
  int Height() const { return height_; }  // design pixels

  std::vector<std::unique_ptr<Component>>& Components() { return components_; }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // List bands: the data set whose records the band prints (bound at run time).
  void SetDataSet(billprint::DataSet* dataSet) { dataSet_ = dataSet; }
  billprint::DataSet* DataSet() const { return dataSet_; }

  // Raised each time the band is due to print; clearing printBand skips it.
  std::function<void(Band& band, bool& printBand)> BeforePrint;

 private:
  const BandDesign& design_;
  int height_;
  std::vector<std::unique_ptr<Component>> components_;
  billprint::DataSet* dataSet_ = nullptr;
};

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
  Band* FindBand(std::string_view name);               // nullptr if absent
  Component* FindComponent(std::string_view name);     // nullptr if absent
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

// Width in design pixels of a text in the report font "新宋体" at the given size
// and weight (a fixed-pitch face: every double-byte character has one width,
// every single-byte character half of it). Auto-size labels take this width.
int ReportTextWidthPx(std::string_view gbkText, int fontSize, bool bold);

}  // namespace billprint
