#include "layouts/preprinted_form_report.h"

#include "layouts/undesigned_layouts.h"

namespace billprint {

TfrmBillPrintSCDZD::TfrmBillPrintSCDZD() : StatementReport(UndesignedLayout()) {}

void TfrmBillPrintSCDZD::QuickRepBeforePrint(bool& printReport) {
  (void)printReport;
  LoadStatementData(*this);
}

void TfrmBillPrintSCDZD::QuickRepAfterPrint() { ReleaseRecordTables(); }

}  // namespace billprint
