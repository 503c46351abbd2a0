// SPDX-License-Identifier: Apache-2.0
// The pre-printed form statement (layout kind "0"): values only, at fixed
// places on pre-printed stationery; no captions, rules or boxes. Design
// pixels (96 per inch), relative to each band; every band and cell is white
// and has no frame. The continuation header is exactly as high as title,
// detail and group header together (250 + 392 + 23 = 665 px), so rows start
// at the same height on every sheet.
#include "layouts/preprinted_form_design.h"

#include "layouts/design_fragments.h"
#include "layouts/design_helpers.h"
#include "layouts/statement_report.h"

namespace billprint {

namespace {

using enum Align;
using design::Cell;
using design::kAuto;
using design::kPlain;
using design::Lbl;

// The value block's columns.
constexpr int kLeftColumn = 240;   // 63.5 mm
constexpr int kRightColumn = 570;  // 150.8 mm

ReportDesign MakeDesign() {
  ReportDesign d;
  d.title = kStatementTitle;
  // clang-format off
  d.bands.push_back(BandDesign{"QRBand2", BandType::Title, 250, {}, {},
                               design::MailingBlock({116, 130, 144, 158, 173, 188})});

  // The investor line (field 7 and " :") and the value block, page 1. The
  // labels' design captions are placeholders that the run clears or sets.
  d.bands.push_back(BandDesign{"QRBand1", BandType::Detail, 392, {}, {}, {
      //  name          left          top   w   h  caption      align  size   font
      Lbl("qrlblCust",  114,           44, 64, 14, "",          Left, kAuto, 10, kPlain),
      Lbl("QRLabel1",   kLeftColumn,  153, 57, 14, "QRLabel1",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel2",   kLeftColumn,  194, 57, 14, "QRLabel2",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel3",   kLeftColumn,  238, 57, 14, "QRLabel3",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel4",   kLeftColumn,  284, 57, 14, "QRLabel4",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel5",   kLeftColumn,  328, 57, 14, "QRLabel5",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel6",   kRightColumn, 153, 57, 14, "QRLabel6",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel7",   kRightColumn, 194, 57, 14, "QRLabel7",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel8",   kRightColumn, 238, 57, 14, "QRLabel8",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel9",   kRightColumn, 284, 57, 14, "QRLabel9",  Left, kAuto, 10, kPlain),
      Lbl("QRLabel10",  kRightColumn, 328, 57, 14, "QRLabel10", Left, kAuto, 10, kPlain),
  }});

  d.bands.push_back(BandDesign{"QRBand3", BandType::GroupHeader, 23});

  // One row of nine transaction values: 8 pt, centred, fixed size.
  d.bands.push_back(BandDesign{"QRBand4", BandType::SubDetail, 22, "QRBand3", "qrbnd1", {
      //   name         left top  w   h  align   size
      Cell("QRDBText1",  75, 4, 51, 14, Center, 8),
      Cell("QRDBText2", 125, 4, 51, 14, Center, 8),
      Cell("QRDBText3", 175, 4, 68, 14, Center, 8),
      Cell("QRDBText4", 242, 4, 84, 14, Center, 8),
      Cell("QRDBText5", 325, 4, 65, 14, Center, 8),
      Cell("QRDBText6", 389, 4, 97, 14, Center, 8),
      Cell("QRDBText7", 486, 4, 93, 14, Center, 8),
      Cell("QRDBText8", 579, 4, 68, 14, Center, 8),
      Cell("QRDBText9", 647, 4, 72, 14, Center, 8),
  }, Role::Cell});

  d.bands.push_back(BandDesign{"qrbnd1", BandType::GroupFooter, 44});
  d.bands.push_back(BandDesign{"QRBand5", BandType::PageFooter, 110});

  // Later pages: the investor line and the value block at the same places
  // on the sheet as on page 1, repeating it.
  d.bands.push_back(BandDesign{"QRBand6", BandType::ColumnHeader, 665, {}, {}, {
      Lbl("QRLabel21",  114,          294, 64, 14, "",          Left, kAuto, 10, kPlain),
      Lbl("QRLabel11",  kLeftColumn,  403, 57, 14, "QRLabel11", Left, kAuto, 10, kPlain),
      Lbl("QRLabel12",  kLeftColumn,  444, 57, 14, "QRLabel12", Left, kAuto, 10, kPlain),
      Lbl("QRLabel13",  kLeftColumn,  488, 57, 14, "QRLabel13", Left, kAuto, 10, kPlain),
      Lbl("QRLabel14",  kLeftColumn,  534, 57, 14, "QRLabel14", Left, kAuto, 10, kPlain),
      Lbl("QRLabel15",  kLeftColumn,  578, 57, 14, "QRLabel15", Left, kAuto, 10, kPlain),
      Lbl("QRLabel16",  kRightColumn, 403, 57, 14, "QRLabel16", Left, kAuto, 10, kPlain),
      Lbl("QRLabel17",  kRightColumn, 444, 57, 14, "QRLabel17", Left, kAuto, 10, kPlain),
      Lbl("QRLabel18",  kRightColumn, 488, 57, 14, "QRLabel18", Left, kAuto, 10, kPlain),
      Lbl("QRLabel19",  kRightColumn, 534, 57, 14, "QRLabel19", Left, kAuto, 10, kPlain),
      Lbl("QRLabel20",  kRightColumn, 578, 57, 14, "QRLabel20", Left, kAuto, 10, kPlain),
  }, Role::Pagination});
  // clang-format on
  return d;
}

LayoutBindings MakeBindings() {
  LayoutBindings b;
  // The form has no print date: the seal goes to the top right, over the
  // form's own heading.
  b.seal = {600, 40, 113};
  // clang-format off
  b.headerFields = {
      // field  prefix  suffix  labels: page 1, later pages
      {7,       "",     " :",   {"qrlblCust", "QRLabel21"}},
      {10,      "",     "",     {"QRLabel1",  "QRLabel11"}},
      {14,      "",     "",     {"QRLabel2",  "QRLabel12"}},
      {16,      "",     "",     {"QRLabel3",  "QRLabel13"}},
      {17,      "",     "",     {"QRLabel4",  "QRLabel14"}},
      {19,      "",     "",     {"QRLabel5",  "QRLabel15"}},
      {27,      "",     "",     {"QRLabel6",  "QRLabel16"}},
      {13,      "",     "",     {"QRLabel7",  "QRLabel17"}},
      {11,      "",     "",     {"QRLabel8",  "QRLabel18"}},
      {15,      "",     "",     {"QRLabel9",  "QRLabel19"}},
      {38,      "",     "",     {"QRLabel10", "QRLabel20"}},
  };
  b.lastFieldLabels = {"QRLabel10", "QRLabel20"};
  b.lists = {
      {"QRBand4", StatementTable::Trades, {
          {"QRDBText1", "c_col2"},  {"QRDBText2", "c_col7"},  {"QRDBText3", "c_col11"},
          {"QRDBText4", "c_col9"},  {"QRDBText5", "c_col16"}, {"QRDBText6", "c_col14"},
          {"QRDBText7", "c_col13"}, {"QRDBText8", "c_col15"}, {"QRDBText9", "c_col17"},
      }},
  };
  // clang-format on
  return b;
}

}  // namespace

const ReportDesign& PreprintedFormDesign() {
  static const ReportDesign design = MakeDesign();
  return design;
}

const LayoutBindings& PreprintedFormBindings() {
  static const LayoutBindings bindings = MakeBindings();
  return bindings;
}

}  // namespace billprint
