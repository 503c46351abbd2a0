// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/deflate_pieces.h"

#include <zlib.h>

#include <array>
#include <memory>

#include "common/billprint_error.h"

namespace billprint {
namespace {

struct Compressor {
  z_stream stream{};
  bool ready = false;
  ~Compressor() {
    if (ready) deflateEnd(&stream);
  }
};

// One raw-deflate compressor per level, made on first use, kept for the
// process (making one clears 256 KB of tables).
z_stream& CompressorFor(int level) {
  static std::array<std::unique_ptr<Compressor>, 10> kept;
  if (level < 1) level = 1;
  if (level > 9) level = 9;
  auto& compressor = kept[static_cast<std::size_t>(level)];
  if (!compressor) {
    auto made = std::make_unique<Compressor>();
    if (deflateInit2(&made->stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw BillprintError("Out of memory");
    }
    made->ready = true;
    compressor = std::move(made);
  } else if (deflateReset(&compressor->stream) != Z_OK) {
    throw BillprintError("Out of memory");
  }
  return compressor->stream;
}

}  // namespace

DeflatePiece CompressPiece(std::string_view data, int level) {
  z_stream& stream = CompressorFor(level);
  DeflatePiece piece;
  piece.size = data.size();
  piece.adler = static_cast<std::uint32_t>(
      adler32_z(1, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  // The bound holds the blocks and the sync flush's empty stored block.
  piece.deflated.resize(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(piece.deflated.data());
  stream.avail_out = static_cast<uInt>(piece.deflated.size());
  if (deflate(&stream, Z_SYNC_FLUSH) != Z_OK || stream.avail_in != 0) {
    throw BillprintError("Out of memory");
  }
  piece.deflated.resize(piece.deflated.size() - stream.avail_out);
  return piece;
}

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
