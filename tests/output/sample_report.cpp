// SPDX-License-Identifier: Apache-2.0
#include "tests/output/sample_report.h"

#include <cstdio>

#include "common/gbk_codec.h"
#include "engine/design.h"

namespace billprint::testing {
namespace {

// Takes the text as UTF-8 and stores it as GBK. Alignment, fill, size and weight keep DrawItem's
// defaults, so callers set those on the returned item before adding it to a page.
DrawItem Item(ItemKind kind, std::string_view name, int x, int y, int w, int h,
              std::string_view utf8Text = {}) {
  DrawItem item;
  item.band = "SampleBand";
  item.name = name;
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  // An item given no text, such as a shape, keeps the default text.
  if (!utf8Text.empty()) item.text = Utf8ToGbk(utf8Text);
  return item;
}

// The design is built on the first call and then shared by every SampleReport; being static, it
// stays valid for as long as reports refer to it. "Rows" names its header and footer bands by
// string, so those strings must match the bands' own names. RowShape starts at -1 and is 31 high,
// so in a band of 30 it ends at the bottom edge and reaches one unit into the row above.
const ReportDesign& SampleDesign() {
  static const ReportDesign design{
      "开放式基金 对账单",
      {
          {"TitleBand",
           BandType::Title,
           120,
           {},
           {},
           {{"LabTitle", ItemKind::Label, 250, 20, 300, 24, "开放式基金 对账单", Align::Center,
             false, 16, true},
            {"CapShape",
             ItemKind::Shape,
             40,
             80,
             700,
             30,
             {},
             Align::Left,
             false,
             10,
             false,
             Fill::Grey},
            {"CapLabel", ItemKind::Label, 50, 88, 200, 16, "交易清单", Align::Left, false, 10,
             false, Fill::Grey}}},
          {"ContBand",
           BandType::ColumnHeader,
           40,
           {},
           {},
           {{"LabCont", ItemKind::Label, 40, 10, 300, 16, "交易清单(承上页)"}}},
          {"ListHead", BandType::GroupHeader, 10, {}, {}, {}},
          {"Rows",
           BandType::SubDetail,
           30,
           "ListHead",
           "ListFoot",
           {{"RowShape", ItemKind::Shape, 40, -1, 700, 31, {}},
            {"RowName", ItemKind::DbText, 50, 7, 200, 16, {}},
            {"RowAmount", ItemKind::DbText, 500, 7, 230, 16, {}, Align::Right}}},
          {"ListFoot",
           BandType::GroupFooter,
           30,
           {},
           {},
           {{"LabEnd", ItemKind::Label, 40, 7, 200, 16, "重要提示"}}},
          {"PageFoot",
           BandType::PageFooter,
           40,
           {},
           {},
           {{"PageNo", ItemKind::SysData, 370, 10, 50, 16, {}, Align::Center}}},
      }};
  return design;
}

}  // namespace

std::string StatementTitleGbk() { return Utf8ToGbk("开放式基金 对账单"); }

RenderedReport SamplePages(int pageCount) {
  RenderedReport report;
  report.title = StatementTitleGbk();
  // Pages are numbered from 1, and a count of 0 gives a report with a title and no pages.
  for (int n = 1; n <= pageCount; ++n) {
    Page page;
    page.number = n;
    DrawItem title = Item(ItemKind::Label, "LabTitle", 600, 100, 900, 60, "开放式基金 对账单");
    title.align = Align::Center;
    title.size = 16;
    title.bold = true;
    page.items.push_back(title);
    DrawItem caption = Item(ItemKind::Shape, "CapShape", 100, 300, 1800, 80);
    caption.fill = Fill::Grey;
    page.items.push_back(caption);
    DrawItem captionText = Item(ItemKind::Label, "CapLabel", 120, 320, 400, 40, "交易清单");
    captionText.fill = Fill::Grey;
    page.items.push_back(captionText);
    // The caption shape ends at 300 + 80 = 380 and this cell starts at 379, so their borders
    // overlap by one unit.
    page.items.push_back(Item(ItemKind::Shape, "Cell", 100, 379, 1800, 80));
    DrawItem amount = Item(ItemKind::DbText, "Amount", 1400, 400, 480, 40, "12345.67");
    amount.align = Align::Right;
    page.items.push_back(amount);
    page.items.push_back(
        Item(ItemKind::DbText, "FundName", 120, 400, 200, 40, "鹏华双债增强混合C基金"));
    // The page number is the only text that differs from page to page.
    DrawItem number = Item(ItemKind::SysData, "PageNo", 1000, 2850, 100, 40, std::to_string(n));
    number.align = Align::Center;
    page.items.push_back(number);
    report.pages.push_back(std::move(page));
  }
  return report;
}

// Only the row count is kept here; the table is filled when the before-print event runs.
SampleReport::SampleReport(int rows) : Report(SampleDesign()), rows_(rows) {}

// Members go in reverse order of declaration, so the data set is destroyed before the table it was
// built on.
SampleReport::~SampleReport() = default;

// The run is counted before the cancel flag is looked at, so a cancelled run counts too but loads
// no table.
void SampleReport::QuickRepBeforePrint(bool& printReport) {
  ++beforePrintRuns;
  if (cancelInBeforePrint) {
    printReport = false;
    return;
  }
  // A fresh table for every run, as the statements load theirs.
  table_ = std::make_unique<RecordTable>("mdtTemp3");
  table_->Open();
  // Row 3, for example, gets the amount "3.75". With 0 rows the table is opened but stays empty.
  for (int n = 1; n <= rows_; ++n) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", n * 1.25);
    table_->Append();
    table_->SetColumn(1, Utf8ToGbk("第" + std::to_string(n) + "行"));
    table_->SetColumn(2, amount);
    table_->Post();
  }
  // The data set is built on the filled table. The band and both cells receive plain pointers to
  // it while rowsSet_ stays the owner, so each run has to bind them again.
  rowsSet_ = std::make_unique<RecordTableDataSet>(*table_);
  BandByName("Rows").SetDataSet(rowsSet_.get());
  Component& name = ComponentByName("RowName");
  name.SetDataSet(rowsSet_.get());
  name.SetDataField("c_col1");
  Component& amountCell = ComponentByName("RowAmount");
  amountCell.SetDataSet(rowsSet_.get());
  amountCell.SetDataField("c_col2");
}

// Drops the data set before the table it reads from. Afterwards HoldsTable() is false until
// another run loads a table.
void SampleReport::QuickRepAfterPrint() {
  ++afterPrintRuns;
  rowsSet_.reset();
  table_.reset();
}

}  // namespace billprint::testing
