// SPDX-License-Identifier: Apache-2.0
#pragma once
// Hand-made material for the output tests: a small page list with every kind
// of draw item, and a small report of the statements' shape (title, caption
// row, a list of rows from a record table, continuation header, page footer)
// that counts its before-print and after-print events.
#include <memory>
#include <string>

#include "engine/page_items.h"
#include "engine/report.h"
#include "layouts/record_table_data_set.h"
#include "statement/record_table.h"

namespace billprint::testing {

// "开放式基金 对账单" in GBK.
std::string StatementTitleGbk();

// pageCount pages, each with a bold title label, a grey caption shape with a
// grey label, a bordered white cell with a right-aligned amount, a text too
// wide for its cell, and the page number. Texts are GBK.
RenderedReport SamplePages(int pageCount);

// Row n of SampleReport shows "第n行" (GBK) and the amount n * 1.25 ("%.2f").
class SampleReport : public Report {
 public:
  explicit SampleReport(int rows);
  ~SampleReport() override;

  int beforePrintRuns = 0;
  // Clear the print flag in the before-print handler (the run prints nothing).
  bool cancelInBeforePrint = false;
  int afterPrintRuns = 0;
  // Whether the record table of the last run is still held.
  bool HoldsTable() const { return table_ != nullptr; }

 protected:
  void QuickRepBeforePrint(bool& printReport) override;
  void QuickRepAfterPrint() override;

 private:
  int rows_;
  std::unique_ptr<RecordTable> table_;
  std::unique_ptr<RecordTableDataSet> rowsSet_;
};

}  // namespace billprint::testing
