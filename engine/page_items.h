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

// What a drawn thing is to someone who reads the page with a screen reader
// or reflows it: the part it plays in a tagged document's structure, or an
// artifact a reader passes over. A design names the roles of its bands and
// components; Auto takes the one a component's kind has (RoleOf).
enum class Role : std::uint8_t {
  Auto,
  Layout,         // a frame line, rule or cell background
  Pagination,     // a page number, or a header repeated on each later page
  Heading,        // a title of what follows
  Paragraph,      // starts a paragraph
  ParagraphMore,  // continues the paragraph before it (a value after its label, a next line)
  HeaderCell,     // a table's column header: each band printed is one header row
  Cell,           // a table's data cell: each band printed is one row
};

// The role of a component of the given kind: a band's Layout or Pagination
// covers all it holds, then the component's own role, then its band's; by
// kind, a shape is Layout, a page number Pagination and text a paragraph.
constexpr Role RoleOf(ItemKind kind, Role bandRole, Role componentRole) {
  if (bandRole == Role::Layout || bandRole == Role::Pagination) return bandRole;
  if (componentRole != Role::Auto) return componentRole;
  if (kind == ItemKind::Shape) return Role::Layout;
  if (kind == ItemKind::SysData) return Role::Pagination;
  return bandRole != Role::Auto ? bandRole : Role::Paragraph;
}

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
  // Cells: the cell's place in its row, counting the row's cells that print
  // nothing (an empty value draws no item).
  std::uint8_t column = 0;
  Fill fill : 1 = Fill::White;
  Role role : 3 = Role::Auto;
  bool bold : 1 = false;
  bool autoSize : 1 = false;   // a label as wide as its text: drawn whole, never wrapped
  bool bandStart : 1 = false;  // the first item of a band as it prints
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
