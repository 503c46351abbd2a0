#pragma once
// The fund transaction statement (layout kind "1"): mailing block, account
// block, holdings list, transaction list for a period, notes and page numbers.
#include "layouts/statement_report.h"

namespace billprint {

class TfrmBillPrintJJJYDZD : public StatementReport {
 public:
  TfrmBillPrintJJJYDZD();

 protected:
  void QuickRepBeforePrint(bool& printReport) override;
};

}  // namespace billprint
