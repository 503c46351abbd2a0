#pragma once
// The fund transaction statement (layout kind "1"): mailing block, account
// block, holdings list, transaction list for a period, notes and page numbers.
#include <string_view>
#include <vector>

#include "layouts/fund_transaction_design.h"
#include "layouts/statement_report.h"

namespace billprint {

class TfrmBillPrintJJJYDZD : public StatementReport {
 public:
  TfrmBillPrintJJJYDZD();

 protected:
  void QuickRepBeforePrint(bool& printReport) override;
  void QuickRepAfterPrint() override;

 private:
  void SetHeaderField(int number, std::string_view value);
  void BindCells(Band& listBand, const RecordTable& table, const std::vector<CellBinding>& cells);
};

}  // namespace billprint
