// SPDX-License-Identifier: Apache-2.0
// The fund account statement (layout kind "2"): the fund statements' shared
// design with this layout's geometry: the account block about 20 mm further
// right, a six-column holdings grid that names products, both grids from
// 22 px to 771 px, lower holdings bands, a taller notes footer whose first
// label stands further right. Design pixels (96 per inch), relative to each
// band.
#include "layouts/fund_account_design.h"

#include "layouts/design_helpers.h"
#include "layouts/fund_statement_design.h"

namespace billprint {

namespace {

using enum Align;
using design::kAuto;
using design::kFixed;

// clang-format off
const FundStatementGeometry& Geometry() {
  static const FundStatementGeometry geometry{
      //  account      investor     print date
      {497, 286,   496, 305,   496, 325},  // title band
      {495, 286,   494, 304,   494, 323},  // continuation header

      // Holdings: six columns.
      {
          // cell        caption            label: left down width align   auto    row shape    data cell    left top  w   h  align   column
          { 22,  82, "产品代码",          34, 9, 49, Center, kAuto, "QRShape9",  "QRDBText2",  27, 6,  73, 14, Center, "c_col2"},
          {103, 150, "产品简称",         151, 9, 49, Left,   kAuto, "QRShape10", "QRDBText1", 107, 6, 139, 14, Center, "c_col3"},
          {252, 125, "销售机构",         291, 8, 49, Center, kAuto, "QRShape11", "QRDBText3", 256, 6, 116, 14, Center, "c_col13"},
          {376, 144, "持有余额(份)",     412, 9, 73, Center, kAuto, "QRShape12", "QRDBText6", 381, 6, 136, 14, Right,  "c_col6"},
          {519, 112, "截止日净值(元)",   533, 9, 85, Center, kAuto, "QRShape13", "QRDBText5", 524, 7, 104, 14, Right,  "c_col10"},
          {630, 141, "参考市值(元)",     664, 9, 73, Center, kAuto, "QRShape14", "QRDBText8", 635, 7, 131, 14, Right,  "c_col12"},
      },
      {"QRShape29", "QRShape30", "QRShape31", "QRShape32", "QRShape33", "QRShape34"},
      {"QRLabel20", "labfundname1", "qrlblPrintDate1", "QRLabel24", "QRLabel23", "QRLabel26"},
      28,   // QRBand3: the 29 px caption cells reach 1 px below it
      24,   // QRBand4
      25,   // row cells
      749,  // closing rule

      // Transactions: nine columns.
      {
          // cell        caption            label: left down width align  auto    row shape    data cell     left top  w   h  align   column
          { 22,  62, "申请日期",          28, 9, 49, Left,  kAuto,  "QRShape16", "QRDBText7",   26, 4,  54, 14, Center, "c_col2"},
          { 83,  63, "确认日期",          90, 9, 49, Left,  kAuto,  "QRShape53", "QRDBText9",   86, 4,  57, 14, Center, "c_col7"},
          {145,  85, "产品简称",         163, 9, 49, Left,  kAuto,  "QRShape54", "QRDBText10", 148, 4,  79, 14, Center, "c_col11"},
          {229,  93, "交易类型",         251, 9, 49, Left,  kAuto,  "QRShape55", "QRDBText11", 232, 4,  87, 14, Center, "c_col9"},
          {321,  78, "成交净值(元)",     323, 9, 73, Left,  kFixed, "QRShape56", "QRDBText14", 324, 4,  72, 14, Right,  "c_col16"},
          {398, 115, "成交份额(份)",     419, 9, 73, Left,  kAuto,  "QRShape57", "QRDBText12", 401, 4, 109, 13, Right,  "c_col14"},
          {512, 115, "成交金额(元)",     533, 9, 73, Left,  kAuto,  "QRShape58", "QRDBText13", 515, 4, 109, 13, Right,  "c_col13"},
          {626,  79, "交易费用(元)",     629, 9, 73, Left,  kFixed, "QRShape59", "QRDBText15", 629, 4,  73, 14, Right,  "c_col24"},
          {704,  67, "销售机构",         712, 9, 49, Left,  kAuto,  "QRShape60", "QRDBText16", 706, 4,  61, 14, Center, "c_col17"},
      },
      {"qrshpreqdate", "QRShape45", "QRShape46", "QRShape47", "QRShape48", "QRShape49", "QRShape50", "QRShape51", "QRShape52"},
      {"labreqdate1", "QRLabel36", "QRLabel37", "QRLabel38", "QRLabel41", "QRLabel39", "QRLabel40", "QRLabel42", "QRLabel43"},
      {"QRShape15", "QRShape1", "QRShape2", "QRShape3", "QRShape4", "QRShape5", "QRShape6", "QRShape7", "QRShape8"},
      {"QRLabel9", "QRLabel1", "QRLabel2", "QRLabel3", "QRLabel6", "QRLabel4", "QRLabel5", "QRLabel7", "QRLabel8"},
      445, 30,  // continuation caption cells: top, height
      13,       // caption label height
      180,      // qrbnd2
      749,      // closing rule
      1, "   重要提示：",
  };
  return geometry;
}
// clang-format on

}  // namespace

const ReportDesign& FundAccountDesign() {
  static const ReportDesign design = FundStatementDesign(Geometry());
  return design;
}

const LayoutBindings& FundAccountBindings() {
  static const LayoutBindings bindings = FundStatementBindings(Geometry());
  return bindings;
}

}  // namespace billprint
