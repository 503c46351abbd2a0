// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/report_font_program.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

// The installed faces that stand in for "新宋体", best first (the painter's
// font substitution prefers the same).
constexpr const char* kFamilies[] = {"AR PL UMing CN"};

// A font file and the face to take from it; index matters for a collection, which holds several.
struct FaceFile {
  std::string path;
  unsigned index = 0;
};

// A pattern can list several names for one face, such as translations, so they are tried in turn
// until fontconfig has no more. The comparison is exact, including case.
bool HasFamily(FcPattern* pattern, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  }
  return false;
}

// Looked up in a fontconfig configuration of its own, destroyed after: the
// process's default one belongs to whoever else uses fontconfig (Qt).
std::vector<FaceFile> InstalledFaces() {
  std::vector<FaceFile> faces;
  FcConfig* config = FcInitLoadConfigAndFonts();
  // No configuration gives an empty list, which Shared reports as a font that is not installed.
  if (config == nullptr) return faces;
  for (const char* family : kFamilies) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Both substitutions have to be applied to the pattern before FcFontMatch, which relies on
    // them.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) continue;
    FcChar8* file = nullptr;
    int index = 0;
    // FcFontMatch answers with the nearest font it has even when the family is absent, so the name
    // is checked before the face is taken.
    if (HasFamily(match, family) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The file name belongs to match, so it is copied into the string before match is destroyed.
      // The index stays 0 when the pattern has none.
      faces.push_back({reinterpret_cast<const char*>(file), static_cast<unsigned>(index)});
    }
    FcPatternDestroy(match);
  }
  FcConfigDestroy(config);
  return faces;
}

// A signed big-endian number, as TrueType tables store it: the bytes FF 38 make 65336, which the
// cast turns into -200.
int ReadInt16(const char* data) {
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
    if (plain) name += *c;
  }
  // Reached with an empty name when the face has none, or when none of its characters were kept.
  return name.empty() ? "ReportFont" : name;
}

// The one character of a UTF-8 text, or U+FFFD.
char32_t OnlyCodePoint(const std::string& utf8) {
  // An empty text does not reach NextCodePoint, which reads a byte at once. A text of two or more
  // characters leaves at short of the end and also gives U+FFFD.
  std::size_t at = 0;
  const char32_t character = utf8.empty() ? 0xFFFD : NextCodePoint(utf8, at);
  return at == utf8.size() ? character : 0xFFFD;
}

}  // namespace

ReportFontProgram& ReportFontProgram::Shared() {
  // The first face that opens is kept, and the reasons of those that failed before it are dropped.
  // If none opens, the throw leaves the static uninitialised, so the next call searches again.
  static std::unique_ptr<ReportFontProgram> shared = [] {
    std::string reasons;
    for (const FaceFile& face : InstalledFaces()) {
      try {
        return std::make_unique<ReportFontProgram>(face.path, face.index);
      } catch (const BillprintError& error) {
        reasons += std::string("; ") + error.what();
      }
    }
    throw BillprintError(
        "The report font is not installed: no TrueType face of AR PL UMing CN (package "
        "fonts-arphic-uming)" +
        reasons);
  }();
  return *shared;
}

ReportFontProgram::ReportFontProgram(const std::string& file, unsigned index)
    : file_(file), glyphs_(file, index) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (blob == nullptr) throw BillprintError("Cannot read the font file " + file);
  face_ = hb_face_create(blob, index);
  // The face holds its own reference to the blob, so this one can go.
  hb_blob_destroy(blob);
  hb_blob_t* glyf = hb_face_reference_table(face_, HB_TAG('g', 'l', 'y', 'f'));
  hb_blob_t* head = hb_face_reference_table(face_, HB_TAG('h', 'e', 'a', 'd'));
  // A table the face lacks comes back as an empty blob. A font with PostScript outlines has no
  // glyf table and is refused here; the length of head is checked before its fields are read.
  const bool trueType = hb_blob_get_length(glyf) > 0 && hb_blob_get_length(head) >= 54;
  if (trueType) {
    const char* data = hb_blob_get_data(head, nullptr);
    // The smallest x and y, then the largest, read while the blob is still held.
    boundingBox_ = {ReadInt16(data + 36), ReadInt16(data + 38), ReadInt16(data + 40),
                    ReadInt16(data + 42)};
  }
  hb_blob_destroy(glyf);
  hb_blob_destroy(head);
  if (!trueType) {
    // The destructor does not run for an object whose constructor throws, so the face is released
    // by hand.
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
  // Not every font states a capital height; the ascender then stands in for it.
  if (!hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight)) {
    capHeight = ascender;
  }
  ascent_ = ascender;
  // HarfBuzz gives the descender as negative below the baseline: -200 becomes 200.
  descent_ = -descender;
  capHeight_ = capHeight;
  postScriptName_ = NameOfFont(face_);
}

ReportFontProgram::~ReportFontProgram() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
}

// Looks a character up on its first use and answers from the cache afterwards. It must have at
// least one byte. The references stay valid as more characters are added: the array is fixed, and
// an unordered_map does not move its elements when it grows.
const ReportFontProgram::Character& ReportFontProgram::CharacterOf(
    std::string_view gbkCharacter) {
  const auto first = static_cast<unsigned char>(gbkCharacter[0]);
  const bool single = gbkCharacter.size() == 1;
  Character* info = nullptr;
  if (single) {
    info = &singleBytes_[first];
    // A separate flag is needed because an entry not yet filled looks the same as one whose glyph
    // is missing.
    if (singleKnown_[first]) return *info;
    singleKnown_[first] = true;
  } else {
    // The key is the two bytes, the first one high: D0 C2 gives 0xD0C2.
    const auto code = static_cast<std::uint16_t>(
        first << 8 | static_cast<unsigned char>(gbkCharacter[1]));
    const auto [found, added] = doubleBytes_.try_emplace(code);
    info = &found->second;
    if (!added) return *info;
  }
  info->unicode = OnlyCodePoint(GbkToUtf8(gbkCharacter));
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(font_, info->unicode, &glyph)) glyph = 0;
  info->glyph = glyph;
  // Glyph 0 has an advance too, so a character the face lacks still takes up its width in the
  // line.
  info->advance = hb_font_get_glyph_h_advance(font_, glyph);
  return *info;
}

}  // namespace billprint
