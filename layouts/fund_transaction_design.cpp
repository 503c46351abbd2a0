// The designed layout of the fund transaction statement, band by band.
// Positions and sizes are design pixels (96 per inch) from the top-left corner
// of each band: left, top, width, height. Within a band, shapes come before the
// labels that sit on them, so that grey cells never cover their captions.
#include "layouts/fund_transaction_design.h"

#include <array>
#include <string_view>
#include <vector>

#include "layouts/design_helpers.h"

namespace billprint {

namespace {

using enum Align;
using design::Box;
using design::Cell;
using design::Lbl;
using design::PageNo;

constexpr int kAuto = 1;   // AutoSize label
constexpr int kFixed = 0;  // label that keeps its width
constexpr bool kBold = true;
constexpr bool kPlain = false;

// The transaction list's caption row, shared by QRBand10 and the continuation
// header QRBand6: nine grey cells with their caption labels at a given top.
std::vector<ComponentDesign> TransactionCaptionRow(const std::array<std::string_view, 9>& cellNames,
                                                   const std::array<std::string_view, 9>& labelNames,
                                                   int cellTop, int cellHeight, int labelTop) {
  struct Column {
    int cellLeft, cellWidth;
    std::string_view caption;
    int labelLeft, labelWidth;
  };
  static constexpr std::array<Column, 9> kColumns{{
      {22, 62, "申请日期", 27, 49},
      {83, 63, "确认日期", 89, 49},
      {145, 81, "基金简称", 159, 49},
      {225, 93, "交易类型", 243, 49},
      {317, 78, "成交净值(元)", 320, 73},
      {394, 115, "成交份额(份)", 415, 73},
      {508, 110, "成交金额(元)", 527, 73},
      {617, 81, "交易费用(元)", 621, 73},
      {697, 79, "销售机构", 712, 49},
  }};
  std::vector<ComponentDesign> row;
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    row.push_back(Box(cellNames[i], kColumns[i].cellLeft, cellTop, kColumns[i].cellWidth, cellHeight,
                      Fill::Grey));
  }
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    row.push_back(Lbl(labelNames[i], kColumns[i].labelLeft, labelTop, kColumns[i].labelWidth, 14,
                      kColumns[i].caption, Left, kAuto, 9, kPlain, Fill::Grey));
  }
  return row;
}

ReportDesign MakeDesign() {
  ReportDesign d;
  d.title = kStatementTitle;

  // Title band: mailing block, account block, bold account line, "余额表".
  d.bands.push_back(BandDesign{"QRBand2", BandType::Title, 464, {}, {}, {
      //  name               left top  w    h   design caption  align  size   font   fill
      Lbl("LabZipCode",      90,  78,  71, 14, "LabZipCode",   Left, kAuto, 10, kPlain),
      Lbl("LabAddress1",     90,  92,  78, 14, "LabAddress1",  Left, kAuto, 10, kPlain),
      Lbl("LabAddress2",     90, 106,  78, 14, "LabAddress2",  Left, kAuto, 10, kPlain),
      Lbl("LabAddress3",     90, 121,  78, 14, "LabAddress3",  Left, kAuto, 10, kPlain),
      Lbl("LabSJRName1",     90, 136,  78, 14, "LabSJRName1",  Left, kAuto, 10, kPlain),
      Lbl("LabSJRName2",     90, 151,  78, 14, "LabSJRName2",  Left, kAuto, 10, kPlain),
      Lbl("labfundacco1",   422, 286,  57, 14, "基金账号",     Left, kAuto, 10, kPlain),
      Lbl("labinvestor1",   421, 305,  71, 14, "投资者名称",   Left, kAuto, 10, kPlain),
      Lbl("qrlblPrintDate", 421, 325,  57, 14, "打印日期",     Left, kAuto, 10, kPlain),
      Lbl("LabFundAcco",     70, 398,  69, 16, "基金账号",     Left, kAuto, 11, kBold),
      Lbl("qrlblcntshares",   0, 425, 793, 16, "余额表",       Center, kFixed, 11, kBold),
      Box("qrshpbottomline", 371, 441, 49,  1),
      Lbl("labenddate",     597, 437,  57, 14, "截止日期",     Left, kAuto, 10, kPlain),
  }});

  // Continuation header: blank upper part, account block, bold account line,
  // "交易清单(承上页)" and the transaction caption row.
  {
    BandDesign band{"QRBand6", BandType::ColumnHeader, 474, {}, {}, {
        Lbl("labfundacco3",  422, 286,  57, 14, "基金账号",         Left, kAuto, 10, kPlain),
        Lbl("labinvestor2",  422, 304,  71, 14, "投资者名称",       Left, kAuto, 10, kPlain),
        Lbl("labprintdate2", 422, 323,  57, 14, "打印日期",         Left, kAuto, 10, kPlain),
        Lbl("labfundacco2",   30, 398,  69, 16, "基金账号",         Left, kAuto, 11, kBold),
        Lbl("labcontitle2",    2, 417, 791, 16, "交易清单(承上页)", Center, kFixed, 11, kBold),
        Box("qrshpbottomline3", 329, 435, 135, 1),
    }};
    auto row = TransactionCaptionRow(
        {"qrshpreqdate2", "QRShape1", "QRShape2", "QRShape3", "QRShape4", "QRShape5", "QRShape6",
         "QRShape7", "QRShape8"},
        {"QRLabel2", "QRLabel1", "QRLabel3", "QRLabel4", "QRLabel5", "QRLabel6", "QRLabel7",
         "QRLabel8", "QRLabel9"},
        446, 29, 454);
    band.components.insert(band.components.end(), row.begin(), row.end());
    d.bands.push_back(std::move(band));
  }

  // Holdings list: caption row, one row per holding record, closing rule.
  d.bands.push_back(BandDesign{"QRBand3", BandType::GroupHeader, 29, {}, {}, {
      Box("QRShape29",  22, 0,  56, 29, Fill::Grey),
      Box("QRShape30",  77, 0,  88, 29, Fill::Grey),
      Box("QRShape31", 164, 0,  67, 29, Fill::Grey),
      Box("QRShape32", 230, 0, 139, 29, Fill::Grey),
      Box("QRShape33", 368, 0,  94, 29, Fill::Grey),
      Box("QRShape17", 461, 0,  97, 29, Fill::Grey),
      Box("QRShape34", 557, 0, 141, 29, Fill::Grey),
      Box("QRShape35", 697, 0,  79, 29, Fill::Grey),
      Lbl("QRLabel20",       26, 9, 49, 14, "基金代码",       Center, kAuto, 9, kPlain, Fill::Grey),
      Lbl("labfundname1",    98, 9, 49, 14, "基金简称",       Left,   kAuto, 9, kPlain, Fill::Grey),
      Lbl("qrlblPrintDate1",173, 8, 49, 14, "销售机构",       Center, kAuto, 9, kPlain, Fill::Grey),
      Lbl("QRLabel24",      267, 9, 73, 14, "基金余额(份)",   Center, kAuto, 9, kPlain, Fill::Grey),
      Lbl("QRLabel23",      373, 9, 85, 14, "截止日净值(元)", Center, kAuto, 9, kPlain, Fill::Grey),
      Lbl("QRLabel15",      473, 9, 73, 14, "未付收益(元)",   Center, kAuto, 9, kPlain, Fill::Grey),
      Lbl("QRLabel26",      590, 9, 73, 14, "参考市值(元)",   Center, kAuto, 9, kPlain, Fill::Grey),
      Lbl("qrlblPrintDate2",712, 9, 49, 14, "分红方式",       Center, kAuto, 9, kPlain, Fill::Grey),
  }});
  d.bands.push_back(BandDesign{"QRBand4", BandType::SubDetail, 25, "QRBand3", "qrbnd1", {
      Box("QRShape9",   22, -1,  56, 26),
      Box("QRShape10",  77, -1,  88, 26),
      Box("QRShape11", 164, -1,  67, 26),
      Box("QRShape12", 230, -1, 139, 26),
      Box("QRShape13", 368, -1,  94, 26),
      Box("QRShape18", 461, -1,  97, 26),
      Box("QRShape14", 557, -1, 141, 26),
      Box("QRShape15", 697, -1,  79, 26),
      Cell("QRDBText2",   26, 6,  49, 14, Center, 9),
      Cell("QRDBText1",   80, 6,  82, 14, Center, 9),
      Cell("QRDBText3",  168, 6,  57, 14, Center, 9),
      Cell("QRDBText6",  234, 6, 131, 14, Right,  9),
      Cell("QRDBText5",  373, 6,  81, 14, Right,  9),
      Cell("QRDBText17", 465, 6,  89, 14, Right,  9),
      Cell("QRDBText8",  561, 6, 133, 14, Right,  9),
      Cell("QRDBText4",  702, 6,  69, 14, Center, 9),
  }});
  d.bands.push_back(BandDesign{"qrbnd1", BandType::GroupFooter, 69, {}, {}, {
      Box("qrshpcustname1", 22, -1, 754, 1),
  }});

  // Transaction list: heading with the period, caption row, one row per
  // transaction record, closing rule and the notes block.
  {
    BandDesign band{"QRBand10", BandType::GroupHeader, 69, {}, {}, {
        Lbl("qrlblcntconfirm", -2, 12, 795, 16, "交易清单", Center, kFixed, 11, kBold),
        Box("qrshpbottomline1", 360, 29, 67, 1),
        Lbl("labdatadate",    554, 17,  57, 14, "时间段：", Left, kAuto, 10, kPlain),
        Lbl("labbegin",       609, 17,  57, 14, "开始日期", Left, kAuto, 10, kPlain),
        Lbl("labend",         670, 17,  57, 14, "结束日期", Left, kAuto, 10, kPlain),
    }};
    auto row = TransactionCaptionRow(
        {"qrshpreqdate", "QRShape45", "QRShape46", "QRShape47", "QRShape48", "QRShape49",
         "QRShape50", "QRShape51", "QRShape52"},
        {"labreqdate1", "QRLabel36", "QRLabel37", "QRLabel38", "QRLabel41", "QRLabel39",
         "QRLabel40", "QRLabel42", "QRLabel43"},
        40, 30, 48);
    band.components.insert(band.components.end(), row.begin(), row.end());
    d.bands.push_back(std::move(band));
  }
  d.bands.push_back(BandDesign{"QRBand7", BandType::SubDetail, 22, "QRBand10", "qrbnd2", {
      Box("QRShape16",  22, -1,  62, 23),
      Box("QRShape53",  83, -1,  63, 23),
      Box("QRShape54", 145, -1,  81, 23),
      Box("QRShape55", 225, -1,  93, 23),
      Box("QRShape56", 317, -1,  78, 23),
      Box("QRShape57", 394, -1, 115, 23),
      Box("QRShape58", 508, -1, 110, 23),
      Box("QRShape59", 617, -1,  81, 23),
      Box("QRShape60", 697, -1,  79, 23),
      Cell("QRDBText7",   27, 4,  54, 14, Center, 9),
      Cell("QRDBText9",   86, 4,  57, 14, Center, 9),
      Cell("QRDBText10", 147, 4,  76, 14, Center, 9),
      Cell("QRDBText11", 227, 4,  88, 14, Center, 9),
      Cell("QRDBText14", 320, 4,  73, 14, Right,  9),
      Cell("QRDBText12", 398, 4, 108, 13, Right,  9),
      Cell("QRDBText13", 511, 4, 103, 13, Right,  9),
      Cell("QRDBText15", 621, 4,  73, 14, Right,  9),
      Cell("QRDBText16", 699, 4,  75, 14, Center, 9),
  }});
  d.bands.push_back(BandDesign{"qrbnd2", BandType::GroupFooter, 172, {}, {}, {
      Box("qrshpcustname2", 22, -1, 754, 1),
      Lbl("QRLabel10", -5,  36, 794, 14, "    重要提示：", Left, kFixed, 10, kBold),
      Lbl("QRLabel12", -5,  58, 610, 14,
          "    1、余额表中“未付收益”栏显示的数额为截止账单日，按月结转的货币基金尚未分配的收益。",
          Left, kAuto, 10, kPlain),
      Lbl("QRLabel11", -5,  77, 764, 14,
          "    2、交易清单中的“交易费用”为不同业务类型所对应的费用，如认购的交易费用是认购费，赎回的交易费用是赎回费，",
          Left, kAuto, 10, kPlain),
      Lbl("QRLabel13", 43,  96,  71, 14, "依此类推。", Left, kAuto, 10, kPlain),
      Lbl("QRLabel14", -5, 115, 782, 14, "    3、本单据仅作对账用途，如有误，以实际交易情况为准。",
          Left, kFixed, 10, kPlain),
  }});

  // Page footer: "第", page number, "页".
  d.bands.push_back(BandDesign{"QRBand9", BandType::PageFooter, 39, {}, {}, {
      Lbl("QRLabel44", 358, 2, 15, 16, "第", Left, kAuto, 10, kPlain),
      PageNo("QRSysData1", 378, 2, 33, 16, Center, 10),
      Lbl("qrlblpage", 418, 2, 15, 16, "页", Left, kAuto, 10, kPlain),
  }});
  return d;
}

}  // namespace

const ReportDesign& FundTransactionDesign() {
  static const ReportDesign design = MakeDesign();
  return design;
}

// Data cells and the record-table columns they show, in binding order.
const std::vector<CellBinding>& FundTransactionHoldingCells() {
  static const std::vector<CellBinding> cells{
      {"QRDBText2", "c_col2"},  {"QRDBText1", "c_col3"},  {"QRDBText3", "c_col13"},
      {"QRDBText6", "c_col6"},  {"QRDBText5", "c_col10"}, {"QRDBText17", "c_col18"},
      {"QRDBText8", "c_col12"}, {"QRDBText4", "c_col5"},
  };
  return cells;
}

const std::vector<CellBinding>& FundTransactionTradeCells() {
  static const std::vector<CellBinding> cells{
      {"QRDBText7", "c_col2"},   {"QRDBText9", "c_col7"},   {"QRDBText10", "c_col11"},
      {"QRDBText11", "c_col9"},  {"QRDBText14", "c_col16"}, {"QRDBText12", "c_col14"},
      {"QRDBText13", "c_col13"}, {"QRDBText15", "c_col24"}, {"QRDBText16", "c_col17"},
  };
  return cells;
}

}  // namespace billprint
