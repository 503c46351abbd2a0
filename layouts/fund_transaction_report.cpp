/*
 * Sets up the fund transaction statement from its static design; each run fills labels and tables
 * here before layout starts.
 */
#include "layouts/fund_transaction_report.h"

#include "layouts/fund_transaction_design.h"

namespace billprint {

TfrmBillPrintJJJYDZD::TfrmBillPrintJJJYDZD()
    : StatementReport(FundTransactionDesign(), FundTransactionBindings()) {}

void TfrmBillPrintJJJYDZD::QuickRepBeforePrint(bool& printReport) {
  (void)printReport;  // the statement always prints
  SetPrintDateLabels();
  FillHeaderFields();
  LoadStatementTables();
  BindLists();
}

}  // namespace billprint
