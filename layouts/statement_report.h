// SPDX-License-Identifier: Apache-2.0
#pragma once
// A statement report: the banded report engine's report plus the statement
// data every layout fills at the start of a run. The steps that all layouts
// share are written here once, driven by the layout's bindings; a layout's
// QuickRepBeforePrint lists the steps it takes. The launcher creates one
// report per job through CreateReport.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/report.h"
#include "layouts/component_mailing_label.h"
#include "layouts/layout_bindings.h"
#include "layouts/record_table_data_set.h"
#include "statement/statement_data.h"

namespace billprint {

// The title of every statement (UTF-8): the print job's name and the preview's caption.
inline constexpr std::string_view kStatementTitle = "开放式基金 对账单";

class StatementReport : public Report, public StatementData {
 public:
  // Builds the report and checks the bindings against the design: every
  // label, list band and data cell they name exists with the right kind, each
  // cell belongs to its list band and names one of the table's columns. A
  // broken binding throws BillprintError.
  StatementReport(const ReportDesign& design, const LayoutBindings& bindings);
  ~StatementReport() override;

  // The data parameters and the print date.
  void SetParameters(const ReportParameters& parameters) override;
  // Where the layout shows the company's seal.
  const SealArea& SealPlace() const { return bindings_.seal; }

  // The print date as "yyyymmdd"; empty means today's date from the system clock.
  std::string FPrintDate;

  // The code of the layout this report lays out (line 0 of a job file), as
  // CreateReport made it; empty for a report made otherwise. What prints on
  // a queue may depend on it (the queue's offsets).
  std::string_view LayoutCode() const { return layoutCode_; }
  void SetLayoutCode(std::string_view code) { layoutCode_ = code; }

 protected:
  // The shared steps of a run, in the order the layouts take them.
  // The print-date labels: "打印日期：" and the date yyyy-mm-dd.
  void SetPrintDateLabels();
  // Finds and splits the header record: fields 4 to 6 to the mailing block,
  // the bound fields to their labels in record order, the last-field value to
  // its labels.
  void FillHeaderFields();
  // Creates both record tables (freeing an earlier pair) and loads them.
  void LoadStatementTables();
  // Each list band, then each of its data cells, to its table and column.
  void BindLists();
  // Unbinds the lists and frees both tables.
  void ReleaseStatementTables();

  // After a printer job: the tables go.
  void QuickRepAfterPrint() override { ReleaseStatementTables(); }

  // Today's date (or FPrintDate) formatted "yyyymmdd".
  std::string PrintDateText() const;
  // Sets each named label's caption to the empty text.
  void ClearLabels(const std::vector<std::string_view>& names);
  // The data set a table is bound through during a run; nullptr outside one.
  DataSet* TableDataSet(StatementTable table) const;

 private:
  struct BoundField {
    int number;
    std::string prefix;  // GBK
    std::string suffix;  // GBK
    std::vector<Component*> labels;
  };
  Component& BoundLabel(std::string_view name);
  void CheckListBinding(const ListBinding& list);

  const LayoutBindings& bindings_;
  std::string_view layoutCode_;  // static storage of the layout registry
  std::vector<BoundField> fields_;
  std::vector<Component*> printDateLabels_;
  std::vector<Component*> lastFieldLabels_;
  std::vector<ComponentMailingLabel> mailingLabels_;
  MailingBlockLabels mailingBlock_;
  std::unique_ptr<RecordTableDataSet> holdingsSet_;
  std::unique_ptr<RecordTableDataSet> tradesSet_;
};

}  // namespace billprint
