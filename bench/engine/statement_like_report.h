// SPDX-License-Identifier: Apache-2.0
#pragma once
// A report shaped like the fund transaction statement, for measuring the
// engine alone: a title band with about 40 items, a continuation header, a
// list whose rows are a grid of nine cells (nine rectangles and nine data
// cells), a notes footer and a numbered page footer. The list's table holds N
// rows of typical transaction values.
#include <memory>
#include <string>

#include "engine/design.h"
#include "engine/report.h"
#include "layouts/record_table_data_set.h"
#include "statement/record_table.h"

namespace billprint::bench {

const ReportDesign& StatementLikeDesign();

class StatementLikeReport : public Report {
 public:
  explicit StatementLikeReport(int rows);

 private:
  RecordTable trades_{"mdtTemp3"};
  RecordTableDataSet tradeRows_{trades_};
};

}  // namespace billprint::bench
