// SPDX-License-Identifier: Apache-2.0
#pragma once
// The alignment page of the pre-printed form statement (layout "0"): one
// sheet that shows where that layout puts its values, to be held against the
// stationery (or printed on a spoilt form) when a printer's offsets are set.
// It is built from the layout's design tables: a thin box at the designed
// rectangle of every label of the mailing block, the investor line and the
// value block, and of every cell of the first transaction rows, each with the
// component's name inside; a millimetre ruler along the top and left edges of
// the sheet; and the caller's note lines (which queue, which offsets) in the
// top-left corner. Value labels size themselves to their text: a value starts
// at its box's top-left corner and may run past the box's right edge.
#include <string>
#include <string_view>
#include <vector>

#include "engine/page_items.h"

namespace billprint {

// Transaction rows framed on the page.
inline constexpr int kAlignmentRows = 3;

// A designed rectangle of layout "0" on page 1, in tenths of a millimetre
// from the sheet's top-left corner; row is the transaction row (from 0) of a
// cell, -1 for a label.
struct FramedPlace {
  std::string_view name;
  int row = -1;
  int x = 0, y = 0, w = 0, h = 0;
};

// The places the alignment page frames, in the design's order: mailing
// block, investor line and value block, then the rows' cells.
std::vector<FramedPlace> PreprintedFormPlaces(int rows = kAlignmentRows);

// The corner note: what the page is, the placement lines (UTF-8: where the
// page goes, how far it is moved) and how to read it; GBK.
std::vector<std::string> AlignmentNote(const std::vector<std::string>& placement);

// The page (one, A4) with noteLines (GBK) in the corner.
RenderedReport PreprintedFormAlignmentPage(const std::vector<std::string>& noteLines);

}  // namespace billprint
