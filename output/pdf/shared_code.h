// SPDX-License-Identifier: Apache-2.0
#pragma once
// One deflate Huffman code shared by many pieces of bytes, so that pieces
// can be joined at the bit inside one dynamic block, none of them paying
// for a code table of its own. A piece matched only within itself (Code)
// decodes the same whatever comes before it, so its bits can be kept for
// reuse; a piece coded in a stream (CodeInStream) may refer back to the
// stream's bytes before it, and decodes right only there. A block is the
// code's table (made once), the pieces' bits one after another, the end of
// the block, and an empty stored block that brings the stream back to a
// byte boundary: it joins like a DeflatePiece (deflate_pieces.h).
//
// The code gives every literal, length and distance a length, those never
// seen in the bytes it was learnt from a long one, so it codes any bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/pdf/deflate_pieces.h"

namespace billprint {

// A piece's code: its bits (the first in the lowest bit of the first byte)
// and what it inflates to.
struct CodedPiece {
  std::string bits;
  std::uint64_t bitCount = 0;
  std::uint64_t size = 0;   // bytes it inflates to
  std::uint32_t adler = 1;  // their Adler-32
  // A whole block of its own (its own code's table, the bytes, the block's
  // end), not a piece to code in a shared block.
  bool ownBlock = false;
};

// Where a stream's bytes were seen, by their first four bytes: the
// candidates SharedCode::CodeInStream matches against, so a piece coded in
// a document may refer back to the document's bytes before it. Kept and
// reused from document to document.
class StreamMatches {
 public:
  static constexpr int kHashBits = 14;
  static constexpr int kChain = 8;  // candidates tried a position

  // A new stream of at most size bytes: nothing findable yet.
  void Start(std::size_t size);
  // The stream's bytes [from, to) made findable, every step-th position.
  void Add(std::string_view stream, std::size_t from, std::size_t to, std::size_t step);

  // Positions are kept as base + position, so that a new stream needs no
  // clearing: what an earlier stream left is below its base.
  std::uint32_t* Head() { return head_.data(); }
  std::uint32_t* Previous() { return previous_.data(); }
  std::uint32_t Base() const { return base_; }

 private:
  std::vector<std::uint32_t> head_;      // by hash, the last position seen
  std::vector<std::uint32_t> previous_;  // by position, the one before with its hash
  std::uint32_t base_ = 1;
  std::uint32_t next_ = 1;  // the next stream's base
};

class SharedCode {
 public:
  // A code learnt from samples: the bytes it will mostly code.
  static SharedCode Learn(const std::vector<std::string_view>& samples);
  // A code learnt from a stream's bytes matched as CodeInStream matches
  // them, each against the bytes before it.
  static SharedCode LearnStream(std::string_view stream);
  // Deflate's fixed code: its blocks carry no table, for small pieces.
  static SharedCode Fixed();

  CodedPiece Code(std::string_view data) const;
  // stream[from, to), whose Adler-32 is adler, coded with matches back into
  // the bytes before it that matches holds (and into its own, which it
  // adds): a piece that decodes right only where it follows those bytes in
  // the stream.
  CodedPiece CodeInStream(std::string_view stream, std::size_t from, std::size_t to,
                          std::uint32_t adler, StreamMatches& matches) const;
  // data as a block with a code learnt from itself: for long pieces, whose
  // matches are many and long, and whose own table costs little beside them.
  static CodedPiece CodeAsBlock(std::string_view data);

  // The pieces as blocks, none the last of its stream, ending on a byte
  // boundary: each run of shared-code pieces in one block of the shared
  // code, the pieces that are blocks of their own between them.
  DeflatePiece Block(const std::vector<const CodedPiece*>& pieces) const;

 private:
  static SharedCode FromCounts(const std::vector<std::uint64_t>& symbols,
                               const std::vector<std::uint64_t>& distances);

  static constexpr int kSymbols = 286;
  static constexpr int kDistances = 30;
  std::array<std::uint16_t, kSymbols> symbolCode_{};  // bit-reversed, to write low bit first
  std::array<std::uint8_t, kSymbols> symbolLength_{};
  std::array<std::uint16_t, kDistances> distanceCode_{};
  std::array<std::uint8_t, kDistances> distanceLength_{};
  CodedPiece header_;  // the block's header with the code's table
};

}  // namespace billprint
