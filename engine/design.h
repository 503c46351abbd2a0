// SPDX-License-Identifier: Apache-2.0
#pragma once
// A layout's design as data: its bands and their components, written as tables
// that read line by line like the designed layout. Positions and sizes are
// design pixels (96 per inch) relative to the band; captions are UTF-8 in the
// source and become GBK when a report is created.
#include <string_view>
#include <vector>

#include "engine/page_items.h"

namespace billprint {

enum class BandType {
  Title,
  Detail,
  ColumnHeader,
  GroupHeader,
  GroupFooter,
  PageFooter,
  SubDetail
};

struct ComponentDesign {
  std::string_view name;
  ItemKind kind;
  int left, top, width, height;  // design pixels, relative to the band
  std::string_view caption;      // UTF-8 design caption (labels)
  Align align = Align::Left;
  bool autoSize = false;
  int fontSize = 10;
  bool bold = false;
  Fill fill = Fill::White;
  Role role = Role::Auto;  // what the component is in a tagged document
};

struct BandDesign {
  std::string_view name;
  BandType type;
  int height;  // design pixels
  // List bands (SubDetail): the names of their header and footer bands.
  std::string_view headerBand = {};
  std::string_view footerBand = {};
  std::vector<ComponentDesign> components = {};
  // What the band's components are in a tagged document: Auto (each by its
  // own role or kind), Pagination or Layout (all of them artifacts), or the
  // role its texts take (Cell: each time the band prints is one table row).
  Role role = Role::Auto;
};

struct ReportDesign {
  std::string_view title;         // UTF-8 ReportTitle
  std::vector<BandDesign> bands;  // component order
};

}  // namespace billprint
