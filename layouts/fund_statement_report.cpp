// SPDX-License-Identifier: Apache-2.0
#include "layouts/fund_statement_report.h"

#include "layouts/fund_account_design.h"
#include "layouts/fund_transaction_design.h"

namespace billprint {

FundStatementReport::FundStatementReport(const ReportDesign& design, const LayoutBindings& bindings)
    : StatementReport(design, bindings) {}

// Report::Run calls this before it places a band, so the list tables must be bound by the end; a
// list band without one prints a single empty row.
void FundStatementReport::QuickRepBeforePrint(bool& printReport) {
  (void)printReport;  // the statement always prints
  SetPrintDateLabels();
  FillHeaderFields();
  LoadStatementTables();
  BindLists();
}

// Bands and components keep references into the design, which is a function-local static and so
// outlives them.
TfrmBillPrintJJJYDZD::TfrmBillPrintJJJYDZD()
    : FundStatementReport(FundTransactionDesign(), FundTransactionBindings()) {}

TfrmBillPrintJJZHDZD::TfrmBillPrintJJZHDZD()
    : FundStatementReport(FundAccountDesign(), FundAccountBindings()) {}

}  // namespace billprint
