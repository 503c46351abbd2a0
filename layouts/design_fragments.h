// SPDX-License-Identifier: Apache-2.0
#pragma once
// Parts of a design that several layouts share, written once and
// parameterised by names and geometry (design pixels, relative to the band).
#include <array>
#include <string_view>
#include <vector>

#include "engine/design.h"
#include "layouts/layout_bindings.h"

namespace billprint::design {

// The mailing block: LabZipCode, LabAddress1..3, LabSJRName1..2 at left 90 px
// and the given tops, 10 pt, left-aligned, auto-size; the design captions are
// the labels' names.
std::vector<ComponentDesign> MailingBlock(const std::array<int, 6>& tops);

// One column of a grid, as a line of the grid's table: its cell's left edge
// and width, the caption and its label (left, offset below the caption cell's
// top, width, alignment, AutoSize 1 or fixed 0), the row cell's shape, and
// the data cell (name, left, top in its band, width, height, alignment) with
// the record-table column it shows.
struct GridColumn {
  int cellLeft, cellWidth;
  std::string_view caption;
  int labelLeft, labelDown, labelWidth;
  Align labelAlign;
  int labelAuto;
  std::string_view rowShape, dataCell;
  int dataLeft, dataTop, dataWidth, dataHeight;
  Align dataAlign;
  std::string_view column;
};

// A caption row: one grey cell per column (cellNames, in column order) at
// cellTop, then the 9 pt caption labels (labelNames) on grey.
std::vector<ComponentDesign> CaptionRow(const std::vector<GridColumn>& columns,
                                        const std::vector<std::string_view>& cellNames,
                                        const std::vector<std::string_view>& labelNames,
                                        int cellTop, int cellHeight, int labelHeight);
// A row band's components: the white row cells 1 px above the band's top,
// then the 9 pt data cells.
std::vector<ComponentDesign> RowCells(const std::vector<GridColumn>& columns, int shapeHeight);
// The grid's data cells and their columns, in column order.
std::vector<CellBinding> CellBindings(const std::vector<GridColumn>& columns);

// The page footer QRBand9: "第", the page number, "页".
BandDesign PageNumberFooter();

// The transaction list's footer qrbnd2: the closing rule and the notes
// block, whose first label (QRLabel10) differs between layouts.
BandDesign NotesFooter(int height, int ruleWidth, int firstNoteLeft,
                       std::string_view firstNoteCaption);

}  // namespace billprint::design
