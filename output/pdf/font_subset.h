// SPDX-License-Identifier: Apache-2.0
#pragma once
// A TrueType subset of a face: only the glyphs a document draws, renumbered
// from 0 (the missing glyph) upwards.
#include <cstdint>
#include <string>
#include <vector>

struct hb_face_t;

namespace billprint {

struct FontSubset {
  std::string program;                    // the subset's TrueType bytes
  std::vector<std::uint32_t> newGlyphOf;  // for each glyph asked for, its number in the subset
};

// Throws BillprintError when the face cannot be cut down.
FontSubset SubsetFont(hb_face_t* face, const std::vector<std::uint32_t>& glyphs);

}  // namespace billprint
