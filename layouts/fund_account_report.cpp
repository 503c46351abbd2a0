#include "layouts/fund_account_report.h"

#include "layouts/undesigned_layouts.h"

namespace billprint {

TfrmBillPrintJJZHDZD::TfrmBillPrintJJZHDZD() : StatementReport(UndesignedLayout()) {}

void TfrmBillPrintJJZHDZD::QuickRepBeforePrint(bool& printReport) {
  (void)printReport;
  LoadStatementData(*this);
}

void TfrmBillPrintJJZHDZD::QuickRepAfterPrint() { ReleaseRecordTables(); }

}  // namespace billprint
