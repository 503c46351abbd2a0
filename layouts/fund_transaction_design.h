#pragma once
#include <string_view>
#include <vector>

#include "layouts/engine/design.h"
#include "layouts/statement_report.h"

namespace billprint {

// A data cell and the record-table column it shows.
struct CellBinding {
  std::string_view cell;
  std::string_view column;
};

const ReportDesign& FundTransactionDesign();
const std::vector<CellBinding>& FundTransactionHoldingCells();
const std::vector<CellBinding>& FundTransactionTradeCells();

}  // namespace billprint
