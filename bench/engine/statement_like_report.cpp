// SPDX-License-Identifier: Apache-2.0
#include "bench/engine/statement_like_report.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "common/gbk_codec.h"
#include "statement/mailing_block.h"

namespace billprint::bench {
namespace {

// Column grid of the transaction list: left edges and widths in pixels.
constexpr std::array<int, 9> kLefts = {22, 83, 145, 225, 317, 394, 508, 617, 697};
// Each width reaches one pixel into the next column, so neighbouring boxes share a border line: 22
// + 62 = 84, while the next left edge is 83. The last box ends at 697 + 79 = 776. Moving a left
// edge means adjusting the width before it.
constexpr std::array<int, 9> kWidths = {62, 63, 81, 93, 78, 115, 110, 81, 79};
// Record table column behind each cell. The constructor fills exactly these nine columns, so a
// number changed here needs a matching SetColumn call there.
constexpr std::array<int, 9> kColumns = {2, 7, 11, 9, 16, 14, 13, 24, 17};
constexpr std::array<std::string_view, 9> kShapeNames = {"QRShape16", "QRShape53", "QRShape54",
                                                         "QRShape55", "QRShape56", "QRShape57",
                                                         "QRShape58", "QRShape59", "QRShape60"};
// The constructor looks the cells up by these names and pairs them by index with kColumns. The
// digits in a name are not the column number: QRDBText14 stands at index 4 and reads column 16.
constexpr std::array<std::string_view, 9> kCellNames = {"QRDBText7",  "QRDBText9",  "QRDBText10",
                                                        "QRDBText11", "QRDBText14", "QRDBText12",
                                                        "QRDBText13", "QRDBText15", "QRDBText16"};
constexpr std::array<std::string_view, 9> kCaptionNames = {"QRLabel2", "QRLabel1", "QRLabel3",
                                                           "QRLabel4", "QRLabel5", "QRLabel6",
                                                           "QRLabel7", "QRLabel8", "QRLabel9"};
// Used for the boxes of both colHead and listHead, so each of these names occurs twice in the
// design.
constexpr std::array<std::string_view, 9> kCaptionShapes = {
    "qrshpreqdate2", "QRShape1", "QRShape2", "QRShape3", "QRShape4",
    "QRShape5",      "QRShape6", "QRShape7", "QRShape8"};
constexpr std::array<std::string_view, 9> kCaptions = {
    "申请日期",     "确认日期",     "基金简称",     "交易类型", "成交净值(元)",
    "成交份额(份)", "成交金额(元)", "交易费用(元)", "销售机构"};

// Fixes the height at 14; the default arguments cover the plain style, so that a call spells out
// only what differs from it.
ComponentDesign Label(std::string_view name, int left, int top, int width, std::string_view caption,
                      Align align = Align::Left, int size = 10, bool bold = false,
                      Fill fill = Fill::White) {
  return {name, ItemKind::Label, left, top, width, 14, caption, align, true, size, bold, fill};
}

ReportDesign MakeDesign() {
  ReportDesign d;
  d.title = "开放式基金 对账单";

  BandDesign title{"QRBand2", BandType::Title, 464};
  const auto& kMailing = kMailingLabelNames;
  // The labels stand 15 pixels apart, the first at 78 and the second at 93, and each shows its own
  // name as its caption.
  for (std::size_t i = 0; i < kMailing.size(); ++i) {
    title.components.push_back(
        Label(kMailing[i], 90, 78 + 15 * static_cast<int>(i), 78, kMailing[i]));
  }
  title.components.push_back(Label("labfundacco1", 422, 286, 57, "基金账号"));
  title.components.push_back(Label("labinvestor1", 421, 305, 71, "投资者名称"));
  title.components.push_back(Label("qrlblPrintDate", 421, 325, 57, "打印日期"));
  title.components.push_back(Label("LabFundAcco", 70, 398, 69, "基金账号", Align::Left, 11, true));
  title.components.push_back(
      Label("qrlblcntshares", 0, 425, 793, "余额表", Align::Center, 11, true));

  BandDesign colHead{"QRBand6", BandType::ColumnHeader, 474};
  colHead.components.push_back(Label("labfundacco3", 422, 286, 57, "基金账号"));
  colHead.components.push_back(Label("labinvestor2", 422, 304, 71, "投资者名称"));
  colHead.components.push_back(Label("labprintdate2", 422, 323, 57, "打印日期"));
  colHead.components.push_back(
      Label("labcontitle2", 2, 417, 791, "交易清单(承上页)", Align::Center, 11, true));
  // The boxes end at 446 + 29 = 475, one pixel past the band's height of 474.
  for (std::size_t i = 0; i < 9; ++i) {
    colHead.components.push_back({kCaptionShapes[i],
                                  ItemKind::Shape,
                                  kLefts[i],
                                  446,
                                  kWidths[i],
                                  29,
                                  {},
                                  Align::Left,
                                  false,
                                  10,
                                  false,
                                  Fill::Grey});
  }
  // A caption starts 5 pixels inside its box and spans 454 to 468, within the box's 446 to 475. It
  // takes the box's grey because Label's default fill is white.
  for (std::size_t i = 0; i < 9; ++i) {
    colHead.components.push_back(Label(kCaptionNames[i], kLefts[i] + 5, 454, 49, kCaptions[i],
                                       Align::Left, 9, false, Fill::Grey));
  }

  BandDesign listHead{"QRBand10", BandType::GroupHeader, 69};
  listHead.components.push_back(
      Label("qrlblcntconfirm", -2, 12, 795, "交易清单", Align::Center, 11, true));
  // The same column edges as in colHead, so both headings line up with the rows. Here too the
  // boxes reach one pixel past the band: 40 + 30 = 70 against 69.
  for (std::size_t i = 0; i < 9; ++i) {
    listHead.components.push_back({kCaptionShapes[i],
                                   ItemKind::Shape,
                                   kLefts[i],
                                   40,
                                   kWidths[i],
                                   30,
                                   {},
                                   Align::Left,
                                   false,
                                   10,
                                   false,
                                   Fill::Grey});
  }

  // The last two names are those of listHead and footer; renaming either band means changing them
  // here as well.
  BandDesign rows{"QRBand7", BandType::SubDetail, 22, "QRBand10", "qrbnd2"};
  // Starting at -1 with a height of 23 in a band of 22 makes each box overlap the row above by one
  // pixel, so stacked rows share a border as the columns do.
  for (std::size_t i = 0; i < 9; ++i) {
    rows.components.push_back({kShapeNames[i], ItemKind::Shape, kLefts[i], -1, kWidths[i], 23, {}});
  }
  // The text keeps 2 pixels clear of the box on both sides: the first cell starts at 24 and is 58
  // wide in a box of 62. Cells 4 to 7 hold the price, shares, amount and fee and are
  // right-aligned; dates and names are centred.
  for (std::size_t i = 0; i < 9; ++i) {
    rows.components.push_back({kCellNames[i],
                               ItemKind::DbText,
                               kLefts[i] + 2,
                               4,
                               kWidths[i] - 4,
                               14,
                               {},
                               i >= 4 && i <= 7 ? Align::Right : Align::Center,
                               false,
                               9});
  }

  BandDesign footer{"qrbnd2", BandType::GroupFooter, 172};
  // A rule one pixel high that closes the list: 22 + 754 = 776, the right edge of the last column.
  footer.components.push_back({"qrshpcustname2", ItemKind::Shape, 22, -1, 754, 1, {}});
  footer.components.push_back({"QRLabel10", ItemKind::Label, -5, 36, 794, 14, "    重要提示：",
                               Align::Left, false, 10, true});
  footer.components.push_back(
      Label("QRLabel14", -5, 115, 782, "    3、本单据仅作对账用途，如有误，以实际交易情况为准。"));

  BandDesign pageFoot{"QRBand9", BandType::PageFooter, 39};
  pageFoot.components.push_back(Label("QRLabel44", 358, 2, 15, "第"));
  // The number is centred in the gap between the two words, which end at 373 and start at 418.
  pageFoot.components.push_back(
      {"QRSysData1", ItemKind::SysData, 378, 2, 33, 16, {}, Align::Center});
  pageFoot.components.push_back(Label("qrlblpage", 418, 2, 15, "页"));

  // The bands are copied here, so a component added to one of the locals after this line would not
  // be in the design.
  d.bands = {title, colHead, listHead, rows, footer, pageFoot};
  return d;
}

}  // namespace

const ReportDesign& StatementLikeDesign() {
  // Built on the first call and kept until the program ends, so the returned reference outlives
  // the reports made from it.
  static const ReportDesign design = MakeDesign();
  return design;
}

// The names are converted to GBK once, before the loop. With rows at zero or below the table is
// opened but stays empty, and the list is still bound to it.
StatementLikeReport::StatementLikeReport(int rows) : Report(StatementLikeDesign()) {
  const std::string fundName = Utf8ToGbk("易方达消费行业");
  const std::string tradeType = Utf8ToGbk("申购");
  const std::string agency = Utf8ToGbk("直销中心");
  trades_.Open();
  char buffer[32];
  for (int i = 0; i < rows; ++i) {
    trades_.Append();
    // Days stop at 28, so the date exists in every month: row 0 gives 20240101 and row 28 gives
    // 20240501. The pairs repeat after 84 rows.
    std::snprintf(buffer, sizeof buffer, "2024%02d%02d", 1 + i % 12, 1 + i % 28);
    trades_.SetColumn(2, buffer);
    trades_.SetColumn(7, buffer);
    trades_.SetColumn(11, fundName);
    trades_.SetColumn(9, tradeType);
    trades_.SetColumn(16, "1.2345");
    // Row 5 gives 1035.05. Shares and amount get the same text.
    std::snprintf(buffer, sizeof buffer, "%d.%02d", 1000 + i * 7, i % 100);
    trades_.SetColumn(14, buffer);
    trades_.SetColumn(13, buffer);
    trades_.SetColumn(24, "0.00");
    trades_.SetColumn(17, agency);
    trades_.Post();
  }
  Band& list = BandByName("QRBand7");
  list.SetDataSet(&tradeRows_);
  // The band and each of its cells are given the same data set, so that the cells read the record
  // the list is on.
  for (std::size_t i = 0; i < kCellNames.size(); ++i) {
    Component& cell = ComponentByName(kCellNames[i]);
    cell.SetDataSet(&tradeRows_);
    cell.SetDataField(RecordTable::ColumnName(kColumns[i]));
  }
}

}  // namespace billprint::bench
