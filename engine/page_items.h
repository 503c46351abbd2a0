// SPDX-License-Identifier: Apache-2.0
#pragma once
// The result of a report run: a device-independent list of pages, each a list
// of positioned draw items in tenths of a millimetre from the top-left corner
// of the sheet. Painting, printing, preview, PNG, PDF and JSON all draw this.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace billprint {

enum class ItemKind : std::uint8_t { Label, DbText, Shape, SysData };
enum class Align : std::uint8_t { Left, Center, Right };
enum class Fill : std::uint8_t { White, Grey };

// Members ordered so that a long report's hundreds of thousands of items pack
// tightly (88 bytes each).
struct DrawItem {
  std::string_view band;  // design names: static storage of the layout design
  std::string_view name;
  std::string text;  // GBK; a cell's whole value, before clipping to the rectangle
  int x = 0;         // tenths of a millimetre
  int y = 0;
  int w = 0;
  int h = 0;
  int size = 10;  // points
  ItemKind kind = ItemKind::Label;
  Align align = Align::Left;
  Fill fill = Fill::White;
  bool bold : 1 = false;
  bool autoSize : 1 = false;  // a label as wide as its text: drawn whole, never wrapped
};

struct Page {
  int number = 1;
  std::vector<DrawItem> items;
};

struct RenderedReport {
  std::string title;     // GBK
  int pageWidth = 2100;  // tenths of a millimetre
  int pageHeight = 2970;
  std::vector<Page> pages;
};

}  // namespace billprint
