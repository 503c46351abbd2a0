// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two fund statements take the same steps, each on its own design:
// - the fund transaction statement (layout "1"): mailing block, account
//   block, holdings list, transaction list for a period, notes and page
//   numbers;
// - the fund account statement (layout "2"): the same structure with a
//   holdings list of products.
#include "layouts/statement_report.h"

namespace billprint {

class FundStatementReport : public StatementReport {
 protected:
  FundStatementReport(const ReportDesign& design, const LayoutBindings& bindings);
  void QuickRepBeforePrint(bool& printReport) override;
};

class TfrmBillPrintJJJYDZD : public FundStatementReport {
 public:
  TfrmBillPrintJJJYDZD();
};

class TfrmBillPrintJJZHDZD : public FundStatementReport {
 public:
  TfrmBillPrintJJZHDZD();
};

}  // namespace billprint
