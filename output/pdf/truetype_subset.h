// SPDX-License-Identifier: Apache-2.0
#pragma once
// TrueType subsets cut from one face of a font file, glyph by glyph: the
// face's small tables (header, metrics, glyph locations) are read once, each
// glyph's outline is read from the file the first time a document draws it
// and kept for the next document. Only what is read stays in memory: a large
// CJK font file is never mapped whole, and a long statement's memory is not
// filled with pages of the file around the glyphs it uses.
//
// A subset holds the missing glyph (0), the glyphs asked for in their order,
// and the parts of composite glyphs after them; its tables are those a PDF
// reader needs of an embedded CID TrueType font (head, hhea, maxp, OS/2,
// hmtx, loca, glyf, a post table without names and an empty cmap) and the
// face's hinting programs (cvt, fpgm, prep) that its glyphs' instructions use.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace billprint {

struct FontSubset {
  std::string program;                    // the subset's TrueType bytes
  std::vector<std::uint32_t> newGlyphOf;  // for each glyph asked for, its number in the subset
};

class TrueTypeGlyphs {
 public:
  // Face faceIndex of a TrueType file or collection. Throws BillprintError
  // when the file cannot be read or is not TrueType.
  TrueTypeGlyphs(const std::string& file, unsigned faceIndex);
  ~TrueTypeGlyphs();
  TrueTypeGlyphs(const TrueTypeGlyphs&) = delete;
  TrueTypeGlyphs& operator=(const TrueTypeGlyphs&) = delete;

  // Throws BillprintError when the file cannot be read, or when a composite
  // glyph is made of a glyph past the face's last.
  FontSubset Subset(const std::vector<std::uint32_t>& glyphs);

 private:
  struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::string ReadAt(std::uint32_t offset, std::uint32_t length) const;
  std::string ReadTable(const char* tag, std::size_t minimum) const;
  const std::string& Glyph(std::uint32_t glyph);

  std::string file_;
  int fd_ = -1;
  std::unordered_map<std::string, Table> tables_;
  std::string head_, hhea_, maxp_, os2_, post_;
  std::vector<std::pair<std::string, std::string>> hinting_;  // cvt, fpgm, prep: tag, bytes
  std::vector<std::uint32_t> locations_;                      // numGlyphs + 1 offsets into glyf
  std::vector<std::uint16_t> advances_;
  std::vector<std::int16_t> sideBearings_;
  std::uint32_t glyphCount_ = 0;
  std::unordered_map<std::uint32_t, std::string> outlines_;  // read so far
};

}  // namespace billprint
