// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/deflate.h"

#include <libdeflate.h>

#include <array>
#include <memory>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// Compresses and decompresses zlib streams with libdeflate. Compressors are made on first use and
// kept by level, so Deflate and DeflateBound share them, while Inflate makes and frees a
// decompressor on each call.
struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

libdeflate_compressor* CompressorFor(int level) {
  // Indexed by the level itself, so 13 slots serve 1..12 and slot 0 stays empty.
  static std::array<std::unique_ptr<libdeflate_compressor, FreeCompressor>, 13> kept;
  // Levels out of range are clamped, not refused: 0 becomes 1 and 20 becomes 12.
  if (level < 1) level = 1;
  if (level > 12) level = 12;
  auto& compressor = kept[static_cast<std::size_t>(level)];
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
  if (!compressor) throw BillprintError(MessageId::OutOfMemory);
  return compressor.get();
}

}  // namespace

std::size_t DeflateBound(std::size_t size, int level) {
  return libdeflate_zlib_compress_bound(CompressorFor(level), size);
}

bool Inflate(std::string_view data, std::size_t size, std::string& out) {
  struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const {
      libdeflate_free_decompressor(decompressor);
    }
  };
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) throw BillprintError(MessageId::OutOfMemory);
  out.resize(size);
  std::size_t got = 0;
  // Because got is passed, libdeflate also reports success for output shorter than size; the
  // comparison below turns that into false.
  return libdeflate_zlib_decompress(decompressor.get(), data.data(), data.size(), out.data(), size,
                                    &got) == LIBDEFLATE_SUCCESS &&
         got == size;
}

void Deflate(std::string_view data, std::string& out, int level) {
  libdeflate_compressor* compressor = CompressorFor(level);
  // With the bound as room the compressor cannot run out of space, so its result needs no check
  // for 0.
  out.resize(libdeflate_zlib_compress_bound(compressor, data.size()));
  const std::size_t size =
      libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size());
  out.resize(size);
}

}  // namespace billprint
