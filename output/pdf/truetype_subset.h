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
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace billprint {

struct FontSubset {
  std::string program;                    // the subset's TrueType bytes
  std::vector<std::uint32_t> newGlyphOf;  // for each glyph asked for, its number in the subset
};

// Which glyphs a subset holds, in its order (order[n] is the face's glyph
// that is glyph n of the subset).
struct SubsetGlyphs {
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> newGlyphOf;  // for each glyph asked for, its number in the subset
  std::unordered_map<std::uint32_t, std::uint32_t> newOf;  // face glyph -> subset glyph
};

// A subset's program is front, its glyph outlines in order (the glyf table),
// then back. front (the table directory and the tables before glyf) and back
// (the tables after it) are the document's own; the outlines of simple
// glyphs are the same bytes in every subset, which is what lets them be
// compressed once and reused.
struct SubsetFrame {
  std::string front;
  std::string back;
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

  // The parts of Subset, for building its program from pieces: the glyphs,
  // a glyph's outline as the subset holds it (padded to four bytes, the parts
  // of a composite renumbered), and the frame around the outlines, given the
  // checksum of the glyf table (the sum of TableSum of each outline).
  SubsetGlyphs Choose(const std::vector<std::uint32_t>& glyphs);
  std::string SubsetOutline(std::uint32_t glyph, const SubsetGlyphs& chosen);
  SubsetFrame Frame(const SubsetGlyphs& chosen, std::uint32_t glyfSum);
  // The whole program of the chosen glyphs (what Subset returns).
  std::string Program(const SubsetGlyphs& chosen);
  // Whether the glyph is made of other glyphs (its outline in a subset then
  // depends on the subset).
  bool IsComposite(std::uint32_t glyph);
  // A table's checksum (big-endian 32-bit words, zero padded).
  static std::uint32_t TableSum(std::string_view data);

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
