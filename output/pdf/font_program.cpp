// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/font_program.h"

#include <hb-ot.h>
#include <hb.h>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// Opens one face through HarfBuzz, rejects it unless it has TrueType outlines, and copies its
// metrics, head table and name into members while constructing. Character and advance lookups
// afterwards go to the HarfBuzz font made there, which lives until the destructor releases it and
// its face.
int ReadInt16(const char* data) {
  // Big-endian, with the sign restored by the narrowing cast: bytes FF 38 give 65336, which
  // becomes -200.
  return static_cast<std::int16_t>(static_cast<unsigned char>(data[0]) << 8 |
                                   static_cast<unsigned char>(data[1]));
}

// Letters, digits and a few signs: what a PDF name takes without escapes.
std::string NameOfFont(hb_face_t* face) {
  char buffer[128] = {};
  unsigned size = sizeof buffer;
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer);
  std::string name;
  for (const char* c = buffer; *c != '\0'; ++c) {
    const bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') ||
                       (*c >= '0' && *c <= '9') || *c == '-' || *c == '_';
    // Other characters are dropped, not replaced: "AB C+1" becomes "ABC1". A name with nothing
    // left falls back to "Font" below.
    if (plain) name += *c;
  }
  return name.empty() ? "Font" : name;
}

}  // namespace

FontProgram::FontProgram(const std::string& file, unsigned index)
    : file_(file), index_(index), glyphs_(file, index) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (blob == nullptr) throw BillprintError("Cannot read the font file " + file);
  face_ = hb_face_create(blob, index);
  // The face holds its own reference to the blob, so this one can go at once.
  hb_blob_destroy(blob);
  hb_blob_t* glyf = hb_face_reference_table(face_, HB_TAG('g', 'l', 'y', 'f'));
  hb_blob_t* head = hb_face_reference_table(face_, HB_TAG('h', 'e', 'a', 'd'));
  unsigned headLength = 0;
  const char* headData = hb_blob_get_data(head, &headLength);
  // The length check also keeps the bounding box reads below, bytes 36 to 43, inside the table.
  const bool trueType = hb_blob_get_length(glyf) > 0 && headLength >= 54;
  if (trueType) {
    boundingBox_ = {ReadInt16(headData + 36), ReadInt16(headData + 38), ReadInt16(headData + 40),
                    ReadInt16(headData + 42)};
    headTable_.assign(headData, headLength);
  }
  // headData points into head, so both copies from it must be made before this release.
  hb_blob_destroy(glyf);
  hb_blob_destroy(head);
  if (!trueType) {
    // A constructor that throws never reaches the destructor, so the face is released by hand
    // here.
    hb_face_destroy(face_);
    throw BillprintError("The font file " + file + " has no TrueType outlines");
  }
  font_ = hb_font_create(face_);  // scaled to font units, unhinted
  unitsPerEm_ = static_cast<int>(hb_face_get_upem(face_));
  hb_position_t ascender = 0;
  hb_position_t descender = 0;
  hb_position_t capHeight = 0;
  hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
  hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
  if (!hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight)) {
    capHeight = ascender;
  }
  ascent_ = ascender;
  // HarfBuzz gives the descender as negative below the baseline: -200 is kept as 200.
  descent_ = -descender;
  capHeight_ = capHeight;
  postScriptName_ = NameOfFont(face_);
}

FontProgram::~FontProgram() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
}

std::uint32_t FontProgram::GlyphOf(char32_t character) const {
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(font_, character, &glyph)) return 0;
  return glyph;
}

int FontProgram::AdvanceOf(std::uint32_t glyph) const {
  return hb_font_get_glyph_h_advance(font_, glyph);
}

}  // namespace billprint
