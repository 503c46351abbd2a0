#pragma once
// The result of a report run: a device-independent list of pages, each a list
// of positioned draw items in tenths of a millimetre from the top-left corner
// of the sheet. Painting, printing, preview, PNG, PDF and JSON all draw this.
#include <string>
#include <string_view>
#include <vector>

namespace billprint {

enum class ItemKind { Label, DbText, Shape, SysData };
enum class Align { Left, Center, Right };
enum class Fill { White, Grey };

struct DrawItem {
  std::string_view band;  // design names: static storage of the layout design
  std::string_view name;
  ItemKind kind = ItemKind::Label;
  int x = 0;  // tenths of a millimetre
  int y = 0;
  int w = 0;
  int h = 0;
  std::string text;  // GBK; a cell's whole value, before clipping to the rectangle
  Align align = Align::Left;
  int size = 10;  // points
  bool bold = false;
  Fill fill = Fill::White;
};

struct Page {
  int number = 1;
  std::vector<DrawItem> items;
};

struct RenderedReport {
  std::string title;  // GBK
  int pageWidth = 2100;   // tenths of a millimetre
  int pageHeight = 2970;
  std::vector<Page> pages;
};

}  // namespace billprint
