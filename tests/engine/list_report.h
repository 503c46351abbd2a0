// SPDX-License-Identifier: Apache-2.0
#pragma once
// A small report of the shape the statements have, for the engine's tests:
// a title band, one list (header, rows, footer), a column header that opens
// every later page and a page footer with the page number. Every band begins
// with a shape "<band>Mark" at its top, so a band's place on a page can be read
// from the page's items; the title and the list footer are framed by a box
// "<band>Box" of the band's height and end with a label "<band>End".
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/design.h"
#include "engine/geometry.h"
#include "engine/report.h"
#include "layouts/record_table_data_set.h"
#include "statement/record_table.h"

namespace billprint::testing {

// Band heights in layout pixels.
struct ListSizes {
  int title = 192;    // 508 tenths
  int colHead = 100;  // 265
  int listHead = 50;  // 132
  int row = 40;       // 106
  int listFoot = 60;  // 159
  int pageFoot = 39;  // 103
};

inline ComponentDesign Mark(std::string_view name, int width = 700) {
  return ComponentDesign{name, ItemKind::Shape, 10, 0, width, 1, {}};
}

inline ReportDesign ListDesign(const ListSizes& s) {
  ReportDesign d;
  d.title = "测试报表";
  d.bands = {
      {"Title",
       BandType::Title,
       s.title,
       {},
       {},
       {Mark("TitleMark"),
        {"TitleLabel", ItemKind::Label, 20, 10, 100, 14, "标题"},
        {"TitleBox", ItemKind::Shape, 0, 0, 794, s.title, {}},
        {"TitleEnd", ItemKind::Label, 20, s.title - 20, 100, 14, "完"}}},
      {"ColHead",
       BandType::ColumnHeader,
       s.colHead,
       {},
       {},
       {Mark("ColHeadMark"), {"ColLabel", ItemKind::Label, 20, 10, 100, 14, "承上页"}}},
      {"ListHead",
       BandType::GroupHeader,
       s.listHead,
       {},
       {},
       {Mark("ListHeadMark"), {"HeadLabel", ItemKind::Label, 20, 10, 100, 14, "交易清单"}}},
      {"Rows",
       BandType::SubDetail,
       s.row,
       "ListHead",
       "ListFoot",
       {Mark("RowsMark"),
        {"RowBox", ItemKind::Shape, 20, -1, 100, 20, {}},
        {"RowCell", ItemKind::DbText, 22, 4, 96, 14, {}, Align::Right, false, 9}}},
      {"ListFoot",
       BandType::GroupFooter,
       s.listFoot,
       {},
       {},
       {Mark("ListFootMark"),
        {"FootLabel", ItemKind::Label, 20, 10, 100, 14, "重要提示"},
        {"ListFootBox", ItemKind::Shape, 20, 0, 700, s.listFoot, {}},
        {"ListFootEnd", ItemKind::Label, 20, s.listFoot - 20, 100, 14, "完"}}},
      {"PageFoot",
       BandType::PageFooter,
       s.pageFoot,
       {},
       {},
       {Mark("PageFootMark"), {"PageNo", ItemKind::SysData, 378, 2, 33, 16, {}, Align::Center}}},
  };
  return d;
}

class ListReport : public Report {
 public:
  explicit ListReport(const ListSizes& sizes = {})
      : ListReport(std::make_unique<ReportDesign>(ListDesign(sizes))) {}

  // Fills the table with rows "r1", "r2", ... in column 7 and binds the list
  // and its cell to it.
  void LoadRows(int count) {
    table.Open();
    for (int i = 1; i <= count; ++i) {
      table.Append();
      table.SetColumn(7, "r" + std::to_string(i));
      table.Post();
    }
    Bind(table, "c_col7");
  }

  // Binds the list and its cell to a table column, as a layout's before-print
  // handler does.
  void Bind(RecordTable& rows, std::string_view column) {
    rows_ = std::make_unique<RecordTableDataSet>(rows);
    BandByName("Rows").SetDataSet(rows_.get());
    Component& cell = ComponentByName("RowCell");
    cell.SetDataSet(rows_.get());
    cell.SetDataField(column);
  }

  RecordTable table{"mdtTemp3"};
  std::unique_ptr<RecordTableDataSet> rows_;
  int beforePrintRuns = 0;
  std::function<void(bool&)> onBeforePrint;

 protected:
  void QuickRepBeforePrint(bool& printReport) override {
    ++beforePrintRuns;
    if (onBeforePrint) onBeforePrint(printReport);
  }

 private:
  explicit ListReport(std::unique_ptr<ReportDesign> design)
      : Report(*design), design_(std::move(design)) {}
  std::unique_ptr<ReportDesign> design_;  // the bands refer to it
};

// The bands of a page as drawn, top to bottom: (band name, top in tenths).
inline std::vector<std::pair<std::string, int>> BandsOf(const Page& page) {
  std::vector<std::pair<std::string, int>> bands;
  for (const DrawItem& item : page.items) {
    if (item.kind == ItemKind::Shape && item.name.ends_with("Mark")) {
      bands.emplace_back(std::string(item.band), item.y);
    }
  }
  return bands;
}

// The texts of a page's items with the given name, in drawing order.
inline std::vector<std::string> TextsOf(const Page& page, std::string_view name) {
  std::vector<std::string> texts;
  for (const DrawItem& item : page.items) {
    if (item.name == name) texts.push_back(item.text);
  }
  return texts;
}

}  // namespace billprint::testing
