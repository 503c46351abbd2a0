// SPDX-License-Identifier: Apache-2.0
#pragma once
// A zlib stream (a PDF's FlateDecode) joined from pieces compressed apart:
// each piece is raw deflate blocks, none of them the last, that refer to no
// byte before the piece and end on a byte boundary (zlib's sync flush after
// a fresh start). Such pieces join end to end in any order and number; the
// joined stream needs only zlib's two-byte header before them, a last empty
// block after them, and the Adler-32 of the whole, which is combined from
// the pieces' own. A piece compressed once can so be reused in every
// document that holds its bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace billprint {

struct DeflatePiece {
  std::string deflated;     // the raw deflate blocks
  std::uint64_t size = 0;   // bytes it inflates to
  std::uint32_t adler = 1;  // their Adler-32
};

class JoinedDeflate {
 public:
  // reserve: the bytes of the pieces to come, if known.
  explicit JoinedDeflate(std::size_t reserve = 0);
  void Append(const DeflatePiece& piece);
  // The whole zlib stream; the joiner is empty after.
  std::string Finish();

 private:
  std::string stream_;
  std::uint32_t adler_ = 1;
};

}  // namespace billprint
