// SPDX-License-Identifier: Apache-2.0
#include "layouts/preprinted_form_report.h"

#include "layouts/preprinted_form_design.h"

namespace billprint {

namespace {

// The value block's labels, cleared at the start of every run so that a
// field the header record lacks leaves its place on the stationery blank.
const std::vector<std::string_view>& ValueLabels() {
  static const std::vector<std::string_view> names{
      "QRLabel1",  "QRLabel2",  "QRLabel3",  "QRLabel4",  "QRLabel5",  "QRLabel6",  "QRLabel7",
      "QRLabel8",  "QRLabel9",  "QRLabel10", "QRLabel11", "QRLabel12", "QRLabel13", "QRLabel14",
      "QRLabel15", "QRLabel16", "QRLabel17", "QRLabel18", "QRLabel19", "QRLabel20"};
  return names;
}

}  // namespace

TfrmBillPrintSCDZD::TfrmBillPrintSCDZD()
    : StatementReport(PreprintedFormDesign(), PreprintedFormBindings()) {
  BandByName("QRBand6").BeforePrint = [this](Band& band, bool& printBand) {
    QRBand6BeforePrint(band, printBand);
  };
}

void TfrmBillPrintSCDZD::QuickRepBeforePrint(bool& printReport) {
  (void)printReport;  // the statement always prints
  ClearLabels(ValueLabels());
  FillHeaderFields();
  LoadStatementTables();
  BindLists();
}

// A page that only carries the closing group footer gets no continuation
// header: the transaction table is then at its end.
void TfrmBillPrintSCDZD::QRBand6BeforePrint(Band& band, bool& printBand) {
  (void)band;
  const DataSet* trades = ComponentByName("QRDBText9").DataSet();
  if (trades != nullptr && trades->Eof()) printBand = false;
}

}  // namespace billprint
