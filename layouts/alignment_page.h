// SPDX-License-Identifier: Apache-2.0
#pragma once
// The alignment page of the pre-printed form statement (layout "0"): one
// sheet that shows where that layout puts its values, to be held against the
// stationery (or printed on a spoilt form) when a printer's offsets are set.
// It is built from the layout's design tables: a thin box at the designed
// rectangle of every label of the mailing block, the investor line and the
// value block, and of every cell of the first transaction rows, each with the
// field's Chinese name inside (邮编, 地址, 基金账号, 申请日期, …); two
// millimetre rulers 10 mm in from the top and left edges, where every
// printer prints, their marks at their distance from the sheet's edge; a
// target cross at a stated place in the middle of the sheet; the caller's
// note lines (which queue, which offsets) at the top; and, below the rows,
// the procedure that sets the offsets, with the sign rule and a worked
// example. Value labels size themselves to their text: a value starts at its
// box's top-left corner and may run past the box's right edge.
#include <string>
#include <string_view>
#include <vector>

#include "engine/page_items.h"

namespace billprint {

// Transaction rows framed on the page.
inline constexpr int kAlignmentRows = 3;

// The rulers: the top one along this distance from the top edge, the left
// one along this distance from the left edge (tenths of a millimetre); their
// marks run to 10 mm short of the far edge.
inline constexpr int kRulerInset = 100;
// The target cross's centre, tenths of a millimetre from the left and top edges.
inline constexpr int kTargetX = 1050;
inline constexpr int kTargetY = 1485;

// The Chinese name (UTF-8) the page writes in the box of a component of
// layout "0": "邮编", "基金账号", "申请日期", … A value the stationery names
// without a caption is named by its header field ("字段 14").
std::string_view AlignmentFieldName(std::string_view component);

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
