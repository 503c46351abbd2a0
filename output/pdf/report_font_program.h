// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report font "新宋体" as a font program: the installed TrueType face
// that stands in for it (AR PL UMing CN, found through fontconfig), opened
// once per process, with each GBK character's glyph and advance looked up
// once. The PDF writer lays text out with these advances and embeds a subset
// of this face, so a PDF breaks its lines exactly as the painted pages do.
#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/pdf/truetype_subset.h"

struct hb_face_t;
struct hb_font_t;

namespace billprint {

class ReportFontProgram {
 public:
  struct Character {
    std::uint32_t glyph = 0;  // 0: the face lacks it, drawn as its missing glyph
    char32_t unicode = 0xFFFD;
    int advance = 0;  // font units
  };

  // The process's one report font, opened on first use. Throws
  // BillprintError when no usable face is installed.
  static ReportFontProgram& Shared();

  // Opens face index of a TrueType (or TrueType collection) file. Throws
  // BillprintError when it cannot be read or has no TrueType outlines.
  ReportFontProgram(const std::string& file, unsigned index);
  ~ReportFontProgram();
  ReportFontProgram(const ReportFontProgram&) = delete;
  ReportFontProgram& operator=(const ReportFontProgram&) = delete;

  // One GBK character (one or two bytes).
  const Character& CharacterOf(std::string_view gbkCharacter);

  int UnitsPerEm() const { return unitsPerEm_; }
  int Ascent() const { return ascent_; }    // font units above the baseline
  int Descent() const { return descent_; }  // font units below it, positive
  int CapHeight() const { return capHeight_; }
  const std::array<int, 4>& BoundingBox() const { return boundingBox_; }  // font units
  const std::string& PostScriptName() const { return postScriptName_; }
  const std::string& File() const { return file_; }

  // A subset of the face with the given glyphs (see TrueTypeGlyphs: each
  // glyph is read once per process). Throws BillprintError.
  FontSubset Subset(const std::vector<std::uint32_t>& glyphs) { return glyphs_.Subset(glyphs); }

 private:
  std::string file_;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  int unitsPerEm_ = 1000;
  int ascent_ = 0;
  int descent_ = 0;
  int capHeight_ = 0;
  std::array<int, 4> boundingBox_{};
  std::string postScriptName_;
  TrueTypeGlyphs glyphs_;
  std::array<Character, 256> singleBytes_{};
  std::array<bool, 256> singleKnown_{};
  std::unordered_map<std::uint16_t, Character> doubleBytes_;
};

}  // namespace billprint
