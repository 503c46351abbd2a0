// SPDX-License-Identifier: Apache-2.0
#include "layouts/design_fragments.h"

#include "layouts/design_helpers.h"
#include "statement/mailing_block.h"

namespace billprint::design {

namespace {
using enum Align;
}  // namespace

std::vector<ComponentDesign> MailingBlock(const std::array<int, 6>& tops) {
  // Each label (kMailingLabelNames, in that order) at left 90 px, 14 px high,
  // its own name as its design caption, left aligned, auto-size, 10 pt. The
  // block reads as one paragraph, line after line.
  constexpr std::array<int, 6> kWidths = {71, 78, 78, 78, 78, 78};
  std::vector<ComponentDesign> block;
  // tops and kWidths are indexed by the label's place in kMailingLabelNames, without a range
  // check, so that list must not exceed six names.
  for (std::size_t i = 0; i < kMailingLabelNames.size(); ++i) {
    const std::string_view name = kMailingLabelNames[i];
    block.push_back(As(i == 0 ? Role::Paragraph : Role::ParagraphMore,
                       Lbl(name, 90, tops[i], kWidths[i], 14, name, Left, kAuto, 10, kPlain)));
  }
  return block;
}

// The name lists run parallel to columns: a shorter one makes at() throw std::out_of_range, and
// surplus names are ignored. Cells all come before labels, so three columns give cells at 0 to 2
// and labels at 3 to 5.
std::vector<ComponentDesign> CaptionRow(const std::vector<GridColumn>& columns,
                                        const std::vector<std::string_view>& cellNames,
                                        const std::vector<std::string_view>& labelNames,
                                        int cellTop, int cellHeight, int labelHeight) {
  std::vector<ComponentDesign> row;
  row.reserve(columns.size() * 2);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    row.push_back(Box(cellNames.at(i), columns[i].cellLeft, cellTop, columns[i].cellWidth,
                      cellHeight, Fill::Grey));
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const GridColumn& c = columns[i];
    // labelDown counts from the caption cell, not the band: with cellTop 20 and labelDown 6 the
    // label's top is 26.
    row.push_back(As(Role::HeaderCell, Lbl(labelNames.at(i), c.labelLeft, cellTop + c.labelDown,
                                           c.labelWidth, labelHeight, c.caption, c.labelAlign,
                                           c.labelAuto, 9, kPlain, Fill::Grey)));
  }
  return row;
}

std::vector<ComponentDesign> RowCells(const std::vector<GridColumn>& columns, int shapeHeight) {
  std::vector<ComponentDesign> row;
  row.reserve(columns.size() * 2);
  for (const GridColumn& c : columns) {
    // Starting at -1 lets neighbouring rows share a border: in a band 20 px high, a shapeHeight of
    // 21 covers pixel rows -1 to 19, and the next band's shape begins at 20 - 1 = 19.
    row.push_back(Box(c.rowShape, c.cellLeft, -1, c.cellWidth, shapeHeight));
  }
  for (const GridColumn& c : columns) {
    // Unlike a caption label's offset, dataTop is already relative to the band. The cell carries
    // no caption; its text comes through the column that CellBindings pairs with the same dataCell
    // name.
    row.push_back(As(Role::Cell, Cell(c.dataCell, c.dataLeft, c.dataTop, c.dataWidth, c.dataHeight,
                                      c.dataAlign, 9)));
  }
  return row;
}

// Has to be given the same columns as RowCells, since a binding finds its cell by name alone; an
// empty list gives no bindings.
std::vector<CellBinding> CellBindings(const std::vector<GridColumn>& columns) {
  std::vector<CellBinding> cells;
  cells.reserve(columns.size());
  for (const GridColumn& c : columns) cells.push_back({c.dataCell, c.column});
  return cells;
}

// The number is centred in a fixed width from 378 to 411, between a word designed to end at 373
// and one starting at 418, so more digits do not shift the words.
BandDesign PageNumberFooter() {
  // clang-format off
  return BandDesign{"QRBand9", BandType::PageFooter, 39, {}, {}, {
      Lbl("QRLabel44", 358, 2, 15, 16, "第", Left, kAuto, 10, kPlain),
      PageNo("QRSysData1", 378, 2, 33, 16, Center, 10),
      Lbl("qrlblpage", 418, 2, 15, 16, "页", Left, kAuto, 10, kPlain),
  }, Role::Pagination};
  // clang-format on
}

// Only the band's height, the rule's width and the first note's left edge and caption vary; the
// tops are fixed. The last note ends at 115 + 14 = 129 px, so a smaller height would not contain
// it.
BandDesign NotesFooter(int height, int ruleWidth, int firstNoteLeft,
                       std::string_view firstNoteCaption) {
  // clang-format off
  return BandDesign{"qrbnd2", BandType::GroupFooter, height, {}, {}, {
      Box("qrshpcustname2", 22, -1, ruleWidth, 1),
      Lbl("QRLabel10", firstNoteLeft, 36, 794, 14, firstNoteCaption, Left, kFixed, 10, kBold),
      Lbl("QRLabel12", -5,  58, 610, 14,
          "    1、余额表中“未付收益”栏显示的数额为截止账单日，按月结转的货币基金尚未分配的收益。",
          Left, kAuto, 10, kPlain),
      Lbl("QRLabel11", -5,  77, 764, 14,
          "    2、交易清单中的“交易费用”为不同业务类型所对应的费用，如认购的交易费用是认购费，赎回的交易费用是赎回费，",
          Left, kAuto, 10, kPlain),
      // The end of the second note, on a line of its own.
      As(Role::ParagraphMore,
         Lbl("QRLabel13", 43,  96,  71, 14, "依此类推。", Left, kAuto, 10, kPlain)),
      Lbl("QRLabel14", -5, 115, 782, 14, "    3、本单据仅作对账用途，如有误，以实际交易情况为准。",
          Left, kFixed, 10, kPlain),
  }};
  // clang-format on
}

}  // namespace billprint::design
