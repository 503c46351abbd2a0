#pragma once
// The pre-printed form statement (layout kind "0"). Its bands are not designed
// yet: a run does the shared statement steps (header record, record tables)
// and prints an empty page.
#include "layouts/statement_report.h"

namespace billprint {

class TfrmBillPrintSCDZD : public StatementReport {
 public:
  TfrmBillPrintSCDZD();

 protected:
  void QuickRepBeforePrint(bool& printReport) override;
  void QuickRepAfterPrint() override;
};

}  // namespace billprint
