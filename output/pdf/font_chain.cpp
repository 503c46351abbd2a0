// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/font_chain.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <stdexcept>
#include <tuple>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"

namespace billprint {
namespace {

// Finds the installed faces through fontconfig and decides for each character which face draws it
// and how wide it is. Shared builds the process's chain from InstalledFaces, and the constructor
// opens the report font at once, because widths are ruled by it. A character not met before goes
// from ResolveNew through Make to PieceOf, which tries the faces in order and opens them as
// needed. The result is cached, so the references handed out stay valid as long as the chain.
bool HasFamily(FcPattern* pattern, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (family == reinterpret_cast<const char*>(name)) return true;
  }
  return false;
}

}  // namespace

namespace {

// The report font as the painter's font matching finds it (the regular face
// of its family).
bool MatchFace(FcConfig* config, const std::string& family, FontChain::FaceFile& face) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // fontconfig needs both substitutions made on the pattern before FcFontMatch.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  int index = 0;
  // FcFontMatch returns the nearest font even when the family is not installed, so the family of
  // the result has to be checked.
  const bool found =
      HasFamily(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (found) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // file points into match, so the path is copied here, before match is destroyed.
    face = {family, reinterpret_cast<const char*>(file), static_cast<unsigned>(index)};
  }
  FcPatternDestroy(match);
  return found;
}

// A fallback face: the installed faces of exactly that family, listed
// (far cheaper than matching); the first by file and index.
bool ListFace(FcConfig* config, const std::string& family, FontChain::FaceFile& face) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // The patterns listed carry just these two properties.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (set == nullptr) return false;
  bool found = false;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    const FontChain::FaceFile candidate{family, reinterpret_cast<const char*>(file),
                                        static_cast<unsigned>(index)};
    // fontconfig promises no order for the list, so the smallest path and then index wins, and the
    // choice stays the same from run to run: a.ttc index 1 comes before b.ttf index 0.
    if (!found || std::tie(candidate.path, candidate.index) < std::tie(face.path, face.index)) {
      face = candidate;
      found = true;
    }
  }
  FcFontSetDestroy(set);
  return found;
}

}  // namespace

// Looked up in a fontconfig configuration of its own, destroyed after: the
// process's default one belongs to whoever else uses fontconfig (Qt).
std::vector<FontChain::FaceFile> FontChain::InstalledFaces() {
  // Families that are not installed are skipped, so the list may be empty or may begin with a
  // fallback face; Shared checks for both.
  std::vector<FontChain::FaceFile> faces;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return faces;
  for (const std::string& family : FontChain::Families()) {
    FontChain::FaceFile face;
    // Compares addresses, not text: Families() returns the same static vector each time, so this
    // holds for its first element alone.
    const bool report = &family == &FontChain::Families().front();
    if (report ? MatchFace(config, family, face) : ListFace(config, family, face)) {
      faces.push_back(std::move(face));
    }
  }
  FcConfigDestroy(config);
  return faces;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

const std::vector<std::string>& FontChain::Families() {
  static const std::vector<std::string> families = {"AR PL UMing CN", "WenQuanYi Zen Hei",
                                                    "HanaMinA", "HanaMinB"};
  return families;
}

FontChain& FontChain::Shared() {
  // If this throws, the static stays uninitialised and the next call tries again.
  static std::unique_ptr<FontChain> shared = [] {
    std::vector<FaceFile> faces = InstalledFaces();
    if (faces.empty() || faces.front().family != Families().front()) {
      throw BillprintError(
          "The report font is not installed: no TrueType face of AR PL UMing CN (package "
          "fonts-arphic-uming)");
    }
    return std::make_unique<FontChain>(std::move(faces));
  }();
  return *shared;
}

FontChain::FontChain(std::vector<FaceFile> faces) {
  if (faces.empty()) throw std::logic_error("A font chain needs its report font");
  for (FaceFile& file : faces) faces_.push_back({std::move(file), nullptr, false});
  // Face 0 is opened right here, and a failure ends the constructor, so Opened never has to try
  // it.
  faces_[0].tried = true;
  try {
    faces_[0].program = std::make_unique<FontProgram>(faces_[0].file.path, faces_[0].file.index);
  } catch (const BillprintError& error) {
    throw BillprintError(
        std::string("The report font is not installed: no TrueType face of AR PL UMing CN "
                    "(package fonts-arphic-uming); ") +
        error.what());
  }
  FontProgram& report = *faces_[0].program;
  // A double-byte character of the report font: the ideograph one.
  const std::uint32_t one = report.GlyphOf(0x4E00);
  // Without that glyph, a full em serves as the width.
  wideAdvance_ = one != 0 ? report.AdvanceOf(one) : report.UnitsPerEm();
}

FontChain::~FontChain() = default;

// Returns null for a face that could not be opened. tried is set before the attempt, so a face
// that fails is not read again for each later character.
FontProgram* FontChain::Opened(std::size_t face) {
  FaceEntry& entry = faces_[face];
  if (!entry.tried) {
    entry.tried = true;
    try {
      entry.program = std::make_unique<FontProgram>(entry.file.path, entry.file.index);
    } catch (const BillprintError&) {
      // A fallback face that cannot be read draws nothing; the next one may.
    }
  }
  return entry.program.get();
}

char32_t FontChain::UncoveredIn(std::string_view gbkCharacter) {
  const ChainCharacter& character = Resolve(gbkCharacter);
  if (!character.uncovered) return 0;
  for (std::uint8_t k = 0; k < character.count; ++k) {
    // Face 0 with glyph 0 is what PieceOf leaves when no face has the character. Of two pieces,
    // the first may be covered and the second not, so both are looked at.
    if (character.pieces[k].face == 0 && character.pieces[k].glyph == 0) {
      return character.pieces[k].unicode;
    }
  }
  return 0;
}

GlyphPiece FontChain::PieceOf(char32_t character, bool wide, bool& uncovered) {
  GlyphPiece piece;
  piece.unicode = character;
  // A fallback glyph, U+FFFD and the missing glyph take a character's width
  // by the report font's rule.
  const int ruled = wide || character == kReplacement ? wideAdvance_ : wideAdvance_ / 2;
  piece.advance = ruled;
  bool found = false;
  // The first face with a glyph wins. If none has one, face and glyph keep their 0, which is the
  // report font's missing glyph.
  for (std::size_t face = 0; face < faces_.size() && !found; ++face) {
    const FontProgram* program = Opened(face);
    if (program == nullptr) continue;
    const std::uint32_t glyph = program->GlyphOf(character);
    if (glyph == 0) continue;
    piece.face = static_cast<std::uint8_t>(face);
    piece.glyph = glyph;
    // Just the report font's own glyphs use their own advance; the others keep the ruled width set
    // above.
    if (face == 0) piece.advance = program->AdvanceOf(glyph);
    found = true;
  }
  if (!found) uncovered = true;
  // The face takes the top 8 bits, the character the bits from 24 up and the advance the low 24.
  // The glyph is left out because face and character determine it. The advance is needed: one
  // fallback glyph drawn at full and at half width must get two ids, as each code in a PDF font
  // has one width.
  const std::uint64_t key = static_cast<std::uint64_t>(piece.face) << 56 |
                            static_cast<std::uint64_t>(piece.unicode) << 24 |
                            static_cast<std::uint32_t>(piece.advance & 0xFFFFFF);
  // A new key gets the count before it was added, so ids run 0, 1, 2 without gaps and can index
  // the table in DocumentFonts; a known key keeps its id.
  const auto [at, added] = pieceIds_.try_emplace(key, static_cast<std::uint32_t>(pieceIds_.size()));
  piece.id = at->second;
  return piece;
}

ChainCharacter FontChain::Make(std::string_view gbkCharacter) {
  ChainCharacter made;
  const GbkCharacterText text = DrawnGbkCharacter(gbkCharacter);
  const bool wide = gbkCharacter.size() >= 2;
  for (unsigned k = 0; k < text.count && k < 2; ++k) {
    // Of a pair that is not GBK, the second byte is a character of its own.
    const bool pieceWide = wide && text.count == 1;
    made.pieces[k] = PieceOf(text.codes[k], pieceWide, made.uncovered);
    made.advance += made.pieces[k].advance;
  }
  made.count = static_cast<std::uint8_t>(text.count);
  return made;
}

const ChainCharacter& FontChain::ResolveNew(std::string_view gbkCharacter) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(gbkCharacter.data());
  if (gbkCharacter.size() == 1) {
    if (!singleKnown_[bytes[0]]) {
      singleBytes_[bytes[0]] = Make(gbkCharacter);
      singleKnown_[bytes[0]] = true;
    }
    return singleBytes_[bytes[0]];
  }
  std::uint32_t key = 0;
  // Packs the bytes with the first one highest: B0 A1 becomes 0xB0A1.
  for (const unsigned char byte : gbkCharacter) key = key << 8 | byte;
  if (gbkCharacter.size() == 2) {
    auto& row = doubleBytes_[bytes[0]];
    // make_unique zeroes the row, and a null entry means not made yet.
    if (!row) row = std::make_unique<const ChainCharacter*[]>(256);
    const ChainCharacter*& known = row[bytes[1]];
    // The added bit keeps two-byte keys apart from four-byte ones: B0 A1 is stored under
    // 0x100B0A1, which four bytes could match only if they began with 01. The pointer may be kept
    // because an unordered_map does not move its elements when it grows.
    if (known == nullptr) known = &wide_.emplace(key | 0x1000000, Make(gbkCharacter)).first->second;
    return *known;
  }
  // Four-byte characters have no shortcut in Resolve, so they come here each time and are looked
  // up by hash.
  const auto found = wide_.find(key);
  if (found != wide_.end()) return found->second;
  return wide_.emplace(key, Make(gbkCharacter)).first->second;
}

}  // namespace billprint
