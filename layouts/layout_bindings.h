// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a layout's handlers fill its design, as data written beside the design
// and checked against it when the report is built: which labels show the
// print date and which header field, and which table each list band walks
// with which column in each data cell. Texts are UTF-8 in the source.
#include <string_view>
#include <vector>

namespace billprint {

// A header field shown on labels: prefix + value + suffix.
struct HeaderFieldBinding {
  int number;
  std::string_view prefix;
  std::string_view suffix;
  std::vector<std::string_view> labels;
};

// A data cell and the record-table column (c_colN) it shows.
struct CellBinding {
  std::string_view cell;
  std::string_view column;
};

enum class StatementTable { Holdings, Trades };  // mdtTemp2, mdtTemp3

// A list band, the table it walks and its data cells in binding order.
struct ListBinding {
  std::string_view band;
  StatementTable table;
  std::vector<CellBinding> cells;
};

// Where the layout shows the company's seal, in the design's units (pixels
// of 1/96 inch from the sheet's top-left corner): its left and top and its
// width; the height follows the picture's.
struct SealArea {
  int left = 0;
  int top = 0;
  int width = 0;
};

struct LayoutBindings {
  // Labels set to "打印日期：" and the print date yyyy-mm-dd.
  std::vector<std::string_view> printDateLabels;
  // Header fields 4, 5 and 6 always fill the mailing block; these are the others.
  std::vector<HeaderFieldBinding> headerFields;
  // Labels that show the header record's last-field value (after any field).
  std::vector<std::string_view> lastFieldLabels;
  std::vector<ListBinding> lists;
  // The seal's place (--seal-image), near the print date.
  SealArea seal;
};

}  // namespace billprint
