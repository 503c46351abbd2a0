#pragma once
// The fund account statement (layout kind "2"): the fund transaction
// statement's structure with a holdings list of products.
#include "layouts/statement_report.h"

namespace billprint {

class TfrmBillPrintJJZHDZD : public StatementReport {
 public:
  TfrmBillPrintJJZHDZD();

 protected:
  void QuickRepBeforePrint(bool& printReport) override;
};

}  // namespace billprint
