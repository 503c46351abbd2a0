// SPDX-License-Identifier: Apache-2.0
// The fund transaction statement (layout kind "1"): its geometry in the
// fund statements' shared design. Design pixels (96 per inch), relative to
// each band.
#include "layouts/fund_transaction_design.h"

#include "layouts/design_helpers.h"
#include "layouts/fund_statement_design.h"

namespace billprint {

namespace {

using enum Align;
using design::kAuto;

// clang-format off
const FundStatementGeometry& Geometry() {
  static const FundStatementGeometry geometry{
      //  account      investor     print date
      {422, 286,   421, 305,   421, 325},  // title band
      {422, 286,   422, 304,   422, 323},  // continuation header

      // Holdings: eight columns.
      {
          // cell        caption            label: left down width align   auto    row shape    data cell     left top  w   h  align   column
          { 22,  56, "基金代码",          26, 9, 49, Center, kAuto, "QRShape9",  "QRDBText2",   26, 6,  49, 14, Center, "c_col2"},
          { 77,  88, "基金简称",          98, 9, 49, Left,   kAuto, "QRShape10", "QRDBText1",   80, 6,  82, 14, Center, "c_col3"},
          {164,  67, "销售机构",         173, 8, 49, Center, kAuto, "QRShape11", "QRDBText3",  168, 6,  57, 14, Center, "c_col13"},
          {230, 139, "基金余额(份)",     267, 9, 73, Center, kAuto, "QRShape12", "QRDBText6",  234, 6, 131, 14, Right,  "c_col6"},
          {368,  94, "截止日净值(元)",   373, 9, 85, Center, kAuto, "QRShape13", "QRDBText5",  373, 6,  81, 14, Right,  "c_col10"},
          {461,  97, "未付收益(元)",     473, 9, 73, Center, kAuto, "QRShape18", "QRDBText17", 465, 6,  89, 14, Right,  "c_col18"},
          {557, 141, "参考市值(元)",     590, 9, 73, Center, kAuto, "QRShape14", "QRDBText8",  561, 6, 133, 14, Right,  "c_col12"},
          {697,  79, "分红方式",         712, 9, 49, Center, kAuto, "QRShape15", "QRDBText4",  702, 6,  69, 14, Center, "c_col5"},
      },
      {"QRShape29", "QRShape30", "QRShape31", "QRShape32", "QRShape33", "QRShape17", "QRShape34", "QRShape35"},
      {"QRLabel20", "labfundname1", "qrlblPrintDate1", "QRLabel24", "QRLabel23", "QRLabel15", "QRLabel26", "qrlblPrintDate2"},
      29,   // QRBand3
      25,   // QRBand4
      26,   // row cells
      754,  // closing rule

      // Transactions: nine columns.
      {
          // cell        caption            label: left down width align  auto    row shape    data cell     left top  w   h  align   column
          { 22,  62, "申请日期",          27, 8, 49, Left,  kAuto, "QRShape16", "QRDBText7",   27, 4,  54, 14, Center, "c_col2"},
          { 83,  63, "确认日期",          89, 8, 49, Left,  kAuto, "QRShape53", "QRDBText9",   86, 4,  57, 14, Center, "c_col7"},
          {145,  81, "基金简称",         159, 8, 49, Left,  kAuto, "QRShape54", "QRDBText10", 147, 4,  76, 14, Center, "c_col11"},
          {225,  93, "交易类型",         243, 8, 49, Left,  kAuto, "QRShape55", "QRDBText11", 227, 4,  88, 14, Center, "c_col9"},
          {317,  78, "成交净值(元)",     320, 8, 73, Left,  kAuto, "QRShape56", "QRDBText14", 320, 4,  73, 14, Right,  "c_col16"},
          {394, 115, "成交份额(份)",     415, 8, 73, Left,  kAuto, "QRShape57", "QRDBText12", 398, 4, 108, 13, Right,  "c_col14"},
          {508, 110, "成交金额(元)",     527, 8, 73, Left,  kAuto, "QRShape58", "QRDBText13", 511, 4, 103, 13, Right,  "c_col13"},
          {617,  81, "交易费用(元)",     621, 8, 73, Left,  kAuto, "QRShape59", "QRDBText15", 621, 4,  73, 14, Right,  "c_col24"},
          {697,  79, "销售机构",         712, 8, 49, Left,  kAuto, "QRShape60", "QRDBText16", 699, 4,  75, 14, Center, "c_col17"},
      },
      {"qrshpreqdate", "QRShape45", "QRShape46", "QRShape47", "QRShape48", "QRShape49", "QRShape50", "QRShape51", "QRShape52"},
      {"labreqdate1", "QRLabel36", "QRLabel37", "QRLabel38", "QRLabel41", "QRLabel39", "QRLabel40", "QRLabel42", "QRLabel43"},
      {"qrshpreqdate2", "QRShape1", "QRShape2", "QRShape3", "QRShape4", "QRShape5", "QRShape6", "QRShape7", "QRShape8"},
      {"QRLabel2", "QRLabel1", "QRLabel3", "QRLabel4", "QRLabel5", "QRLabel6", "QRLabel7", "QRLabel8", "QRLabel9"},
      446, 29,  // continuation caption cells: top, height
      14,       // caption label height
      172,      // qrbnd2
      754,      // closing rule
      -5, "    重要提示：",
  };
  return geometry;
}
// clang-format on

}  // namespace

const ReportDesign& FundTransactionDesign() {
  static const ReportDesign design = FundStatementDesign(Geometry());
  return design;
}

const LayoutBindings& FundTransactionBindings() {
  static const LayoutBindings bindings = FundStatementBindings(Geometry());
  return bindings;
}

}  // namespace billprint
