/*
 * Supplies a design with a title and no bands, and loads statement data: header first, then record
 * tables.
 */
#include "layouts/undesigned_layouts.h"

#include "layouts/fund_transaction_design.h"

namespace billprint {

const ReportDesign& UndesignedLayout() {
  static const ReportDesign design{kStatementTitle, {}};
  return design;
}

void LoadStatementData(StatementData& data) {
  data.FindHeaderRecord();
  data.CreateRecordTables();
  data.LoadRecordTables();
}

}  // namespace billprint
