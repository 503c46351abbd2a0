// SPDX-License-Identifier: Apache-2.0
#pragma once
// zlib-format compression (a PDF's FlateDecode) with one compressor kept per
// process: allocating one costs more than compressing a page.
#include <string>
#include <string_view>

namespace billprint {

// The level every PDF stream is compressed at (libdeflate's 1..12).
inline constexpr int kPdfDeflateLevel = 6;

// Replaces out with data compressed. Throws BillprintError ("Out of
// memory") when no compressor can be made.
void Deflate(std::string_view data, std::string& out, int level = kPdfDeflateLevel);

}  // namespace billprint
