#pragma once
// The fund account statement (layout kind "2"). Its bands are not designed
// yet: a run does the shared statement steps (header record, record tables)
// and prints an empty page.
#include "layouts/statement_report.h"

namespace billprint {

class TfrmBillPrintJJZHDZD : public StatementReport {
 public:
  TfrmBillPrintJJZHDZD();

 protected:
  void QuickRepBeforePrint(bool& printReport) override;
  void QuickRepAfterPrint() override;
};

}  // namespace billprint
