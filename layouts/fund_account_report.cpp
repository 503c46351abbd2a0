/*
 * Joins the fund account design and its bindings to the shared statement steps, which run before
 * any band is placed.
 */
#include "layouts/fund_account_report.h"

#include "layouts/fund_account_design.h"

namespace billprint {

TfrmBillPrintJJZHDZD::TfrmBillPrintJJZHDZD()
    : StatementReport(FundAccountDesign(), FundAccountBindings()) {}

void TfrmBillPrintJJZHDZD::QuickRepBeforePrint(bool& printReport) {
  (void)printReport;  // the statement always prints
  SetPrintDateLabels();
  FillHeaderFields();
  LoadStatementTables();
  BindLists();
}

}  // namespace billprint
