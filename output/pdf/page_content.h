// SPDX-License-Identifier: Apache-2.0
#pragma once
// One page of draw items as a PDF content stream, drawn as the painter draws
// it on every other device: opaque labels (white, or the button-face grey),
// text in the faces of the font chain broken into the lines its rectangle
// shows (each glyph from the face the chain names for it), shapes
// as filled rectangles outlined one device pixel wide, white fills skipped
// where nothing has been drawn. Positions are laid out on a 1200 dpi grid, as
// the painter lays them out on a device of that resolution, so line breaks,
// alignment and cuts are exactly the painted page's. Bold text is the same
// glyphs filled and stroked (text render mode 2) with the painter's outline
// width, and each of its double-byte characters advances one layout pixel
// further.
#include <string>
#include <vector>

#include "engine/line_break.h"
#include "engine/page_items.h"

namespace billprint {

class DocumentFonts;

// How a tagged document marks what a page draws: each item is placed in the
// document's structure before it is drawn, and its text is then drawn as an
// artifact or inside a marked-content sequence the structure names.
// Backgrounds, frame lines and rules are always layout artifacts.
class ContentMarks {
 public:
  virtual ~ContentMarks() = default;
  // Called for each item of the page in order: Role::Layout or
  // Role::Pagination when the item's text is an artifact of that kind;
  // any other role when it is content of the structure.
  virtual Role Place(const DrawItem& item) = 0;
  // Appends the opening of the marked-content sequence of the text of the
  // item last placed ("/TD<</MCID 3>>BDC\n"); called only when the item
  // draws text.
  virtual void OpenContent(std::string& out) = 0;
};

class PageContent {
 public:
  explicit PageContent(DocumentFonts& fonts) : fonts_(fonts) {}

  // Replaces out with the content of page on a sheet of the given size,
  // marked by marks for a tagged document (null: unmarked). Returns the
  // faces the page draws with, one bit each (bit 0: the report font, always
  // named).
  unsigned Write(const Page& page, int pageWidthTenths, int pageHeightTenths, std::string& out,
                 ContentMarks* marks = nullptr);

 private:
  DocumentFonts& fonts_;
  std::vector<TextLine> lines_;
};

}  // namespace billprint
