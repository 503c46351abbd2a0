// SPDX-License-Identifier: Apache-2.0
#pragma once
// Short constructors that let a layout's design read as a table, one
// component per line: name, left, top, width, height (design pixels), then
// what the kind needs.
#include <string_view>

#include "engine/design.h"

namespace billprint::design {

// Lbl's arguments by name: an AutoSize label or one that keeps its width,
// bold or plain text.
inline constexpr int kAuto = 1;
inline constexpr int kFixed = 0;
inline constexpr bool kBold = true;
inline constexpr bool kPlain = false;

// A label: caption, alignment, AutoSize (1) or fixed width (0), font size, bold, fill.
inline ComponentDesign Lbl(std::string_view name, int left, int top, int width, int height,
                           std::string_view caption, Align align, int autoSize, int fontSize,
                           bool bold, Fill fill = Fill::White) {
  return ComponentDesign{name,    ItemKind::Label, left,          top,      width, height,
                         caption, align,           autoSize != 0, fontSize, bold,  fill};
}

// A data cell: fixed size, white, bound to a record-table column at run time.
inline ComponentDesign Cell(std::string_view name, int left, int top, int width, int height,
                            Align align, int fontSize) {
  return ComponentDesign{name,  ItemKind::DbText, left,  top,        width, height, {}, align,
                         false, fontSize,         false, Fill::White};
}

// A rectangle with a black outline; a rule is one pixel high.
inline ComponentDesign Box(std::string_view name, int left, int top, int width, int height,
                           Fill fill = Fill::White) {
  return ComponentDesign{name, ItemKind::Shape, left,  top, width, height,
                         {},   Align::Left,     false, 10,  false, fill};
}

// The current page number.
inline ComponentDesign PageNo(std::string_view name, int left, int top, int width, int height,
                              Align align, int fontSize) {
  return ComponentDesign{name,  ItemKind::SysData, left,  top,        width, height, {}, align,
                         false, fontSize,          false, Fill::White};
}

// A component with the role it plays in a tagged document, where its kind
// alone does not say it (a heading, a value that continues its label's
// paragraph, a table cell).
inline ComponentDesign As(Role role, ComponentDesign component) {
  component.role = role;
  return component;
}

}  // namespace billprint::design
