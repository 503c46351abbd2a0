// SPDX-License-Identifier: Apache-2.0
#pragma once
// A face's subsets as compressed font programs, built from pieces compressed
// once per process (see deflate_pieces.h and shared_code.h). Statement runs
// embed nearly the same glyphs in document after document: deflating each
// document's program whole cost more than everything else the document did.
// Here a run of glyphs that documents hold in the same order (a layout's
// own words, drawn first on every statement) is coded once as a block with
// a code of its own. The glyphs between runs (names, fund names, digits in
// another order) are coded per document with one Huffman code per face,
// learnt from the second document's glyf table, matched against the
// table's bytes before them: a glyph's strokes repeat in the glyphs drawn
// before it, which a glyph coded alone cannot refer to. A document's glyf
// table is one stretch of blocks joined at the bit; its table directory and
// small tables, before and after, are blocks of deflate's fixed code.
//
// The runs are learnt: when a document's glyphs are mostly not in a run yet,
// the glyphs it holds in the same order as the last such document become
// runs. The first document of a process is compressed whole, as there is
// nothing to reuse yet (a program that writes one document pays nothing
// more). What is kept is bounded: past kMaxKeptBytes of pieces, or
// kMaxRuns runs, everything kept is dropped and learnt again. One per face,
// used by one thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "output/pdf/deflate_pieces.h"
#include "output/pdf/shared_code.h"
#include "output/pdf/truetype_subset.h"

namespace billprint {

struct CompressedSubset {
  std::string deflated;                   // the program as a zlib stream
  std::size_t programSize = 0;            // its length inflated
  std::vector<std::uint32_t> newGlyphOf;  // for each glyph asked for, its number in the subset
};

class SubsetPieces {
 public:
  static constexpr std::size_t kMaxKeptBytes = 8u << 20;
  static constexpr std::size_t kMaxRuns = 64;
  // The fewest glyphs a run holds.
  static constexpr std::size_t kMinRun = 16;

  explicit SubsetPieces(TrueTypeGlyphs& glyphs) : glyphs_(glyphs) {}

  // The subset TrueTypeGlyphs::Subset cuts, compressed: it inflates to the
  // same bytes. Throws BillprintError.
  CompressedSubset Subset(const std::vector<std::uint32_t>& glyphs);

  std::size_t RunCount() const { return runs_.size(); }

 private:
  struct Piece {
    CodedPiece coded;       // with the face's code
    std::uint32_t sum = 0;  // the outlines' part of the glyf table's checksum
  };
  struct Run {
    std::vector<std::uint32_t> glyphs;
    std::string outlines;  // its glyphs' bytes
    Piece piece;
  };
  // A simple glyph's outline sums are kept: it is the same in every subset.
  struct OutlineSums {
    std::uint32_t sum = 0;    // its part of the glyf table's checksum
    std::uint32_t adler = 1;  // its Adler-32
  };
  OutlineSums Sums(std::uint32_t glyph, const std::string& outline);
  // The face's code, learnt from the subset's glyf table.
  void LearnCode(const SubsetGlyphs& chosen);
  // The run that starts at order[at], or null.
  const Run* RunAt(const std::vector<std::uint32_t>& order, std::size_t at) const;
  // covered: which of the chosen glyphs are in runs already.
  void Learn(const SubsetGlyphs& chosen, const std::vector<bool>& covered);
  void DropWhenFull();

  TrueTypeGlyphs& glyphs_;
  bool first_ = true;
  std::optional<SharedCode> code_;
  std::vector<Run> runs_;
  std::unordered_map<std::uint32_t, OutlineSums> sums_;  // by glyph
  std::unordered_multimap<std::uint32_t, std::size_t> runsByFirst_;
  std::vector<std::uint32_t> previous_;  // the order of the last document learnt from
  std::size_t keptBytes_ = 0;
  std::string stream_;  // the document's glyf table
  StreamMatches matches_;
};

}  // namespace billprint
