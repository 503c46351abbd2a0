// SPDX-License-Identifier: Apache-2.0
#pragma once
// zlib-format compression (a PDF's FlateDecode) with one compressor kept per
// process: allocating one costs more than compressing a page.
#include <string>
#include <string_view>

namespace billprint {

// The level every PDF stream is compressed at (libdeflate's 1..12). Measured
// over 300 two-page statements in one batch worker: level 1 costs 1.6 ms of
// CPU a statement for 52.3 KB, level 3 2.2 ms for 50.7 KB, level 6 3.0 ms for
// 49.5 KB, level 9 5.3 ms for 49.1 KB. Statement runs are bound by CPU, and
// 6 % more bytes is the cheaper side.
inline constexpr int kPdfDeflateLevel = 1;

// Replaces out with data compressed. Throws BillprintError ("Out of
// memory") when no compressor can be made.
void Deflate(std::string_view data, std::string& out, int level = kPdfDeflateLevel);
// Replaces out with zlib-format data decompressed, which must come to
// exactly size bytes; false when it does not or the data is damaged.
bool Inflate(std::string_view data, std::size_t size, std::string& out);
// The most bytes Deflate may need for size bytes of data: out holding that
// much already is never moved (a buffer that must be overwritten before it
// is freed reserves it first).
std::size_t DeflateBound(std::size_t size, int level = kPdfDeflateLevel);

}  // namespace billprint
