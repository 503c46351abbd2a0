// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report font as one document uses it: each distinct character drawn
// gets a character code (CID) of its own, in the order first drawn, so the
// document embeds only the glyphs it shows and its text can be read back
// (every code maps to its character). At the end of the document the font is
// written as a Type 0 font over a CID-keyed TrueType subset (Identity-H), with
// its widths, its code-to-glyph map and a ToUnicode map.
#include <cstdint>
#include <string_view>
#include <vector>

#include "output/pdf/report_font_program.h"

namespace billprint {

class PdfObjects;

class DocumentFont {
 public:
  explicit DocumentFont(ReportFontProgram& program);

  // The code of one GBK character (one or two bytes) and its advance in font
  // units. Throws BillprintError when a document draws more distinct
  // characters than a two-byte code holds.
  std::uint16_t CodeOf(std::string_view gbkCharacter, int& advance);
  bool Used() const { return characters_.size() > 1; }
  ReportFontProgram& Program() const { return program_; }

  // Writes the font's objects; fontObject is the Type 0 font the pages name.
  void Write(PdfObjects& objects, int fontObject);

 private:
  struct Entry {
    std::uint32_t glyph;
    char32_t unicode;
    int advance;
  };
  ReportFontProgram& program_;
  std::vector<std::uint16_t> codes_;  // by GBK code (lead byte << 8 | trail, or the byte)
  std::vector<Entry> characters_;      // by code; code 0 is never drawn
};

}  // namespace billprint
