#include "layouts/fund_transaction_report.h"

#include <string>

#include "layouts/engine/gbk_codec.h"
#include "layouts/fund_transaction_design.h"
#include "statement/dashed_date.h"

namespace billprint {

namespace {

// Fixed prefixes of the header labels, in GBK.
struct Prefixes {
  std::string printDate = Utf8ToGbk("打印日期：");
  std::string investor = Utf8ToGbk("投资者名称：");
  std::string fundAccount = Utf8ToGbk("基金账号：");
  std::string closingDate = Utf8ToGbk("截止日期：");
  std::string periodEnd = Utf8ToGbk("至 ");
};

const Prefixes& Prefix() {
  static const Prefixes prefixes;
  return prefixes;
}

std::string Join(const std::string& prefix, std::string_view value) {
  std::string text = prefix;
  text.append(value);
  return text;
}

}  // namespace

TfrmBillPrintJJJYDZD::TfrmBillPrintJJJYDZD() : StatementReport(FundTransactionDesign()) {}

void TfrmBillPrintJJJYDZD::QuickRepBeforePrint(bool& printReport) {
  (void)printReport;  // the statement always prints
  const std::string printDate = Join(Prefix().printDate, FormatDashedDate(PrintDateText()));
  ComponentByName("qrlblPrintDate").SetCaption(printDate);
  ComponentByName("labprintdate2").SetCaption(printDate);

  FindHeaderRecord();
  SplitHeaderRecord(
      JobLine(FHeaderLineIndex), MailingLabels(),
      [this](int number, std::string_view value) { SetHeaderField(number, value); }, {});

  CreateRecordTables();
  LoadRecordTables();

  BindCells(BandByName("QRBand4"), *FHoldingsTable, FundTransactionHoldingCells());
  BindCells(BandByName("QRBand7"), *FTradesTable, FundTransactionTradeCells());
}

void TfrmBillPrintJJJYDZD::QuickRepAfterPrint() { ReleaseRecordTables(); }

// This layout's header fields; every other number is ignored.
void TfrmBillPrintJJJYDZD::SetHeaderField(int number, std::string_view value) {
  switch (number) {
    case 7: {
      const std::string text = Join(Prefix().investor, value);
      ComponentByName("labinvestor1").SetCaption(text);
      ComponentByName("labinvestor2").SetCaption(text);
      break;
    }
    case 10: {
      const std::string text = Join(Prefix().fundAccount, value);
      for (const char* name : {"LabFundAcco", "labfundacco1", "labfundacco2", "labfundacco3"}) {
        ComponentByName(name).SetCaption(text);
      }
      break;
    }
    case 30:
      ComponentByName("labbegin").SetCaption(value);
      break;
    case 31:
      ComponentByName("labenddate").SetCaption(Join(Prefix().closingDate, value));
      ComponentByName("labend").SetCaption(Join(Prefix().periodEnd, value));
      break;
    default:
      break;
  }
}

// The list band walks the table; each data cell gets its data set, then its column.
void TfrmBillPrintJJJYDZD::BindCells(Band& listBand, const RecordTable& table,
                                     const std::vector<CellBinding>& cells) {
  listBand.SetDataSet(&table);
  for (const CellBinding& binding : cells) {
    Component& cell = ComponentByName(binding.cell);
    cell.SetDataSet(&table);
    cell.SetDataField(binding.column);
  }
}

}  // namespace billprint
