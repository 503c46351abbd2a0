// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/deflate_pieces.h"

#include <zlib.h>

namespace billprint {

JoinedDeflate::JoinedDeflate(std::size_t reserve) {
  stream_.reserve(reserve + 8);
  stream_ += '\x78';  // deflate, 32 KB window
  stream_ += '\xDA';  // the header check (and "best compression")
}

void JoinedDeflate::Append(const DeflatePiece& piece) {
  stream_ += piece.deflated;
  adler_ = static_cast<std::uint32_t>(
      adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.size)));
}

std::string JoinedDeflate::Finish() {
  // The last block: fixed codes, holding only its end (BFINAL 1, BTYPE 01,
  // code 0000000), padded to the byte.
  stream_ += '\x03';
  stream_ += '\x00';
  for (const int shift : {24, 16, 8, 0}) stream_ += static_cast<char>(adler_ >> shift & 0xFF);
  std::string stream = std::move(stream_);
  stream_.clear();
  adler_ = 1;
  return stream;
}

}  // namespace billprint
