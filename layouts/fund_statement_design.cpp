// SPDX-License-Identifier: Apache-2.0
// The design both fund statements share, band by band. Positions and sizes
// are design pixels (96 per inch) from the top-left corner of each band:
// left, top, width, height. Within a band, shapes come before the labels that
// sit on them, so that grey cells never cover their captions.
#include "layouts/fund_statement_design.h"

#include <utility>

#include "layouts/design_helpers.h"
#include "layouts/statement_report.h"

namespace billprint {

namespace {

using enum Align;
using design::As;
using design::Box;
using design::kAuto;
using design::kBold;
using design::kFixed;
using design::kPlain;
using design::Lbl;

void Append(BandDesign& band, std::vector<ComponentDesign> components) {
  for (ComponentDesign& component : components) band.components.push_back(std::move(component));
}

}  // namespace

ReportDesign FundStatementDesign(const FundStatementGeometry& g) {
  ReportDesign d;
  d.title = kStatementTitle;
  const AccountBlock& a = g.titleAccount;
  const AccountBlock& c = g.continuationAccount;

  // clang-format off
  // Title band: mailing block, account block, bold account line, "余额表".
  BandDesign title{"QRBand2", BandType::Title, 464, {}, {}, design::MailingBlock({78, 92, 106, 121, 136, 151})};
  Append(title, {
      //  name              left               top               w    h   design caption  align   size    font
      Lbl("labfundacco1",   a.accountLeft,     a.accountTop,     57, 14, "基金账号",     Left,   kAuto,  10, kPlain),
      Lbl("labinvestor1",   a.investorLeft,    a.investorTop,    71, 14, "投资者名称",   Left,   kAuto,  10, kPlain),
      Lbl("qrlblPrintDate", a.printDateLeft,   a.printDateTop,   57, 14, "打印日期",     Left,   kAuto,  10, kPlain),
      Lbl("LabFundAcco",     70,               398,              69, 16, "基金账号",     Left,   kAuto,  11, kBold),
      As(Role::Heading,
      Lbl("qrlblcntshares",   0,               425,             793, 16, "余额表",       Center, kFixed, 11, kBold)),
      Box("qrshpbottomline", 371,              441,              49,  1),
      Lbl("labenddate",      597,              437,              57, 14, "截止日期",     Left,   kAuto,  10, kPlain),
  });
  d.bands.push_back(std::move(title));

  // Continuation header: blank upper part, account block, bold account line,
  // "交易清单(承上页)" and the transaction caption row; all of it repeats
  // what page 1 says.
  BandDesign continuation{"QRBand6", BandType::ColumnHeader, 474, {}, {}, {
      Lbl("labfundacco3",  c.accountLeft,   c.accountTop,    57, 14, "基金账号",         Left,   kAuto,  10, kPlain),
      Lbl("labinvestor2",  c.investorLeft,  c.investorTop,   71, 14, "投资者名称",       Left,   kAuto,  10, kPlain),
      Lbl("labprintdate2", c.printDateLeft, c.printDateTop,  57, 14, "打印日期",         Left,   kAuto,  10, kPlain),
      Lbl("labfundacco2",   30,             398,             69, 16, "基金账号",         Left,   kAuto,  11, kBold),
      Lbl("labcontitle2",    2,             417,            791, 16, "交易清单(承上页)", Center, kFixed, 11, kBold),
      Box("qrshpbottomline3", 329,          435,            135,  1),
  }, Role::Pagination};
  // clang-format on
  Append(continuation, design::CaptionRow(g.trades, g.continuationCaptionCells,
                                          g.continuationCaptionLabels, g.continuationCaptionTop,
                                          g.continuationCaptionHeight, g.tradeCaptionLabelHeight));
  d.bands.push_back(std::move(continuation));

  // Holdings list: caption row, one row per holding record, closing rule.
  d.bands.push_back(BandDesign{
      "QRBand3",
      BandType::GroupHeader,
      g.holdingCaptionBandHeight,
      {},
      {},
      design::CaptionRow(g.holdings, g.holdingCaptionCells, g.holdingCaptionLabels, 0, 29, 14)});
  d.bands.push_back(BandDesign{"QRBand4", BandType::SubDetail, g.holdingRowBandHeight, "QRBand3",
                               "qrbnd1", design::RowCells(g.holdings, g.holdingRowCellHeight)});
  d.bands.push_back(BandDesign{"qrbnd1",
                               BandType::GroupFooter,
                               69,
                               {},
                               {},
                               {
                                   Box("qrshpcustname1", 22, -1, g.holdingRuleWidth, 1),
                               }});

  // Transaction list: heading with the period, caption row, one row per
  // transaction record, closing rule and the notes block.
  // clang-format off
  BandDesign heading{"QRBand10", BandType::GroupHeader, 69, {}, {}, {
      As(Role::Heading,
      Lbl("qrlblcntconfirm", -2, 12, 795, 16, "交易清单", Center, kFixed, 11, kBold)),
      Box("qrshpbottomline1", 360, 29, 67, 1),
      Lbl("labdatadate",    554, 17,  57, 14, "时间段：", Left, kAuto, 10, kPlain),
      As(Role::ParagraphMore,
      Lbl("labbegin",       609, 17,  57, 14, "开始日期", Left, kAuto, 10, kPlain)),
      As(Role::ParagraphMore,
      Lbl("labend",         670, 17,  57, 14, "结束日期", Left, kAuto, 10, kPlain)),
  }};
  // clang-format on
  Append(heading, design::CaptionRow(g.trades, g.tradeCaptionCells, g.tradeCaptionLabels, 40, 30,
                                     g.tradeCaptionLabelHeight));
  d.bands.push_back(std::move(heading));
  d.bands.push_back(BandDesign{"QRBand7", BandType::SubDetail, 22, "QRBand10", "qrbnd2",
                               design::RowCells(g.trades, 23)});
  d.bands.push_back(design::NotesFooter(g.notesBandHeight, g.notesRuleWidth, g.firstNoteLeft,
                                        g.firstNoteCaption));

  d.bands.push_back(design::PageNumberFooter());
  return d;
}

LayoutBindings FundStatementBindings(const FundStatementGeometry& g) {
  LayoutBindings b;
  b.printDateLabels = {"qrlblPrintDate", "labprintdate2"};
  // The seal overlaps the print date of the title's account block, as a
  // stamp over a date does.
  b.seal = {g.titleAccount.printDateLeft - 20, g.titleAccount.printDateTop - 45, 113};
  // clang-format off
  b.headerFields = {
      // field  prefix           suffix  labels
      {7,       "投资者名称：",  "",     {"labinvestor1", "labinvestor2"}},
      {10,      "基金账号：",    "",     {"LabFundAcco", "labfundacco1", "labfundacco2", "labfundacco3"}},
      {30,      "",              "",     {"labbegin"}},
      {31,      "截止日期：",    "",     {"labenddate"}},
      {31,      "至 ",           "",     {"labend"}},
  };
  // clang-format on
  b.lists = {
      {"QRBand4", StatementTable::Holdings, design::CellBindings(g.holdings)},
      {"QRBand7", StatementTable::Trades, design::CellBindings(g.trades)},
  };
  return b;
}

}  // namespace billprint
