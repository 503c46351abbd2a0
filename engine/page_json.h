// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page list as JSON, one page and one item per line:
// {"title": "...", "pages": [
// {"number": 1, "items": [
// {"band": "QRBand2", "name": "LabZipCode", "kind": "label", "x": 238, "y": 206,
//  "w": 188, "h": 37, "text": "...", "align": "left", "size": 10, "bold": false,
//  "fill": "white"},
// ...]},
// ...]}
// Positions and sizes are integers in tenths of a millimetre; texts are UTF-8.
// Shapes carry no "text" key.
#include <ostream>
#include <string>
#include <string_view>

#include "engine/page_items.h"

namespace billprint {

// Writes pages as they come, so a long report never has to be held whole.
class PageJsonWriter {
 public:
  PageJsonWriter(std::ostream& out, std::string_view gbkTitle);
  void WritePage(const Page& page);
  // Closes the document; writes nothing more after it.
  void Finish();

 private:
  void Flush();

  std::ostream& out_;
  std::string buffer_;
  std::string scratch_;
  bool firstPage_ = true;
  bool finished_ = false;
};

void WritePagesJson(const RenderedReport& report, std::ostream& out);

}  // namespace billprint
