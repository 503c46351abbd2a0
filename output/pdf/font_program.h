// SPDX-License-Identifier: Apache-2.0
#pragma once
// One installed TrueType face as a font program: its characters, advances
// and metrics through HarfBuzz (unhinted, in font units), and subsets of it
// cut glyph by glyph for embedding. Opened once per process.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "output/pdf/subset_pieces.h"
#include "output/pdf/truetype_subset.h"

struct hb_face_t;
struct hb_font_t;

namespace billprint {

class FontProgram {
 public:
  // Opens face index of a TrueType (or TrueType collection) file. Throws
  // BillprintError when it cannot be read or has no TrueType outlines.
  FontProgram(const std::string& file, unsigned index);
  ~FontProgram();
  FontProgram(const FontProgram&) = delete;
  FontProgram& operator=(const FontProgram&) = delete;

  // The face's glyph for a character, 0 when it lacks it.
  std::uint32_t GlyphOf(char32_t character) const;
  // A glyph's advance in font units.
  int AdvanceOf(std::uint32_t glyph) const;

  int UnitsPerEm() const { return unitsPerEm_; }
  int Ascent() const { return ascent_; }    // font units above the baseline
  int Descent() const { return descent_; }  // font units below it, positive
  int CapHeight() const { return capHeight_; }
  const std::array<int, 4>& BoundingBox() const { return boundingBox_; }  // font units
  const std::string& PostScriptName() const { return postScriptName_; }
  const std::string& File() const { return file_; }
  unsigned Index() const { return index_; }
  // The face's header table: what tells this face from any other.
  const std::string& HeadTable() const { return headTable_; }

  // A subset of the face with the given glyphs (see TrueTypeGlyphs: each
  // glyph is read once per process). Throws BillprintError.
  FontSubset Subset(const std::vector<std::uint32_t>& glyphs) { return glyphs_.Subset(glyphs); }
  // The same subset's program compressed as a PDF stream, from pieces kept
  // for the process (see SubsetPieces). Throws BillprintError.
  CompressedSubset DeflatedSubset(const std::vector<std::uint32_t>& glyphs) {
    return pieces_.Subset(glyphs);
  }

 private:
  std::string file_;
  unsigned index_;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  int unitsPerEm_ = 1000;
  int ascent_ = 0;
  int descent_ = 0;
  int capHeight_ = 0;
  std::array<int, 4> boundingBox_{};
  std::string postScriptName_;
  std::string headTable_;
  TrueTypeGlyphs glyphs_;
  SubsetPieces pieces_{glyphs_};
};

}  // namespace billprint
