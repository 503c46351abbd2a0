// SPDX-License-Identifier: Apache-2.0
#pragma once
// The faces of the font chain as one document uses them: in each face's
// font, each distinct glyph piece drawn gets a character code (CID) of its
// own, in the order first drawn, so the document embeds only the glyphs it
// shows and its text can be read back (every code maps to its character).
// At the end of the document each face it used is written as a Type 0 font
// over a CID-keyed TrueType subset of its own (Identity-H), with its widths,
// its code-to-glyph map and a ToUnicode map. The report font is /F1 and
// always written; fallback face n is /F(n+1), written only when used.
#include <cstdint>
#include <vector>

#include "output/pdf/font_chain.h"

namespace billprint {

class PdfObjects;

class DocumentFonts {
 public:
  // reportFontObject: the object the report font's Type 0 font is written
  // to (reserved by the caller).
  DocumentFonts(FontChain& chain, int reportFontObject);

  // The code of a piece in its face's font. Throws BillprintError when a
  // document draws more distinct pieces of one face than a two-byte code
  // holds.
  std::uint16_t CodeOf(const GlyphPiece& piece) {
    if (piece.id < codes_.size() && codes_[piece.id] != 0) return codes_[piece.id];
    return AddCode(piece);
  }
  FontChain& Chain() const { return chain_; }

  // The Type 0 font object of a face, reserved in objects on first use.
  int FontObject(std::size_t face, PdfObjects& objects);

  // Writes the fonts' objects.
  void Write(PdfObjects& objects);

 private:
  struct Entry {
    std::uint32_t glyph;
    char32_t unicode;
    int advance;  // in the report font's units
  };
  struct Face {
    int object = 0;
    std::vector<Entry> characters{Entry{0, 0, 0}};  // by code; code 0 is never drawn
  };
  std::uint16_t AddCode(const GlyphPiece& piece);
  void WriteFace(PdfObjects& objects, std::size_t face);

  FontChain& chain_;
  std::vector<std::uint16_t> codes_;  // by piece id, 0 when not drawn yet
  std::vector<Face> faces_;
};

}  // namespace billprint
