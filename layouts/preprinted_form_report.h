// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pre-printed form statement (layout kind "0"): the values of a
// statement at their fixed places on pre-printed stationery.
#include "layouts/statement_report.h"

namespace billprint {

class TfrmBillPrintSCDZD : public StatementReport {
 public:
  TfrmBillPrintSCDZD();

 protected:
  void QuickRepBeforePrint(bool& printReport) override;

 private:
  void QRBand6BeforePrint(Band& band, bool& printBand);
};

}  // namespace billprint
