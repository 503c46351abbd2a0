// SPDX-License-Identifier: Apache-2.0
#pragma once
// The faces every device draws the report's text with, and which of them
// draws each character. The report font "新宋体" stands first (its installed
// stand-in, AR PL UMing CN); what it lacks is drawn by the next face that has
// it: WenQuanYi Zen Hei, then HanaMin A and B. All are TrueType faces found
// through fontconfig; the fallback faces are opened only when a text needs
// one of them.
//
// A character of the job's text (one, two or four bytes, see
// common/gbk_bytes.h) becomes one or two glyph pieces (common/gbk_codec.h:
// a lead byte whose pair is not GBK is U+FFFD and what its second byte is).
// Each piece is placed by the report font's advances: a glyph of the report
// font by its own advance, as ever; a glyph of a fallback face, and U+FFFD,
// as wide as a double-byte character of the report font (half that for a
// single byte), so that a fallback changes no line break. A character no face
// has is the report font's missing glyph, as wide.
//
// The PDF writer and the painter both ask the chain, so paper, screen and
// every file draw the same glyph of the same face at the same place.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/pdf/font_program.h"

namespace billprint {

// One glyph of one face, at its place in a line.
struct GlyphPiece {
  std::uint32_t id = 0;     // the same for the same face, glyph, character and advance
  std::uint8_t face = 0;    // index in the chain; 0 the report font
  std::uint32_t glyph = 0;  // 0: the face's missing glyph
  char32_t unicode = 0;     // what it shows
  int advance = 0;          // in the report font's units
};

// One character of the job's text as drawn.
struct ChainCharacter {
  GlyphPiece pieces[2];
  std::uint8_t count = 0;
  int advance = 0;         // both pieces, in the report font's units
  bool uncovered = false;  // no face has (one of) its characters
};

class FontChain {
 public:
  struct FaceFile {
    std::string family;
    std::string path;
    unsigned index = 0;
  };

  // The faces the chain is made of, best first.
  static const std::vector<std::string>& Families();
  // Those of them that are installed, in the chain's order.
  static std::vector<FaceFile> InstalledFaces();

  // The process's one chain, opened on first use. Throws BillprintError when
  // the report font is not installed.
  static FontChain& Shared();

  // A chain of the given faces; the first is the report font, opened at once
  // (throws BillprintError when it cannot be; std::logic_error for no faces
  // at all), the others on first need (a
  // face that cannot be opened then is left out).
  explicit FontChain(std::vector<FaceFile> faces);
  ~FontChain();
  FontChain(const FontChain&) = delete;
  FontChain& operator=(const FontChain&) = delete;

  // One character of GBK text (one, two or four bytes). Inline for the
  // characters met before: a page asks for every character it draws.
  const ChainCharacter& Resolve(std::string_view gbkCharacter) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(gbkCharacter.data());
    if (gbkCharacter.size() == 1) {
      if (singleKnown_[bytes[0]]) return singleBytes_[bytes[0]];
    } else if (gbkCharacter.size() == 2 && doubleBytes_[bytes[0]]) {
      if (const ChainCharacter* known = doubleBytes_[bytes[0]][bytes[1]]) return *known;
    }
    return ResolveNew(gbkCharacter);
  }
  // The character of one GBK character that no face has (drawn as the
  // missing glyph), or 0.
  char32_t UncoveredIn(std::string_view gbkCharacter);

  FontProgram& ReportFace() { return *faces_[0].program; }
  // An opened face (one a piece names).
  FontProgram& Face(std::size_t face) { return *faces_[face].program; }
  const FaceFile& FileOf(std::size_t face) const { return faces_[face].file; }
  std::size_t FaceCount() const { return faces_.size(); }
  // Whether a face has been opened (the fallback faces are, on first need).
  bool IsOpen(std::size_t face) const { return faces_[face].program != nullptr; }
  // How many distinct pieces have been resolved: every id is below it.
  std::uint32_t PieceCount() const { return static_cast<std::uint32_t>(pieceIds_.size()); }

 private:
  struct FaceEntry {
    FaceFile file;
    std::unique_ptr<FontProgram> program;
    bool tried = false;
  };
  GlyphPiece PieceOf(char32_t character, bool wide, bool& uncovered);
  ChainCharacter Make(std::string_view gbkCharacter);
  FontProgram* Opened(std::size_t face);

  std::vector<FaceEntry> faces_;
  int wideAdvance_ = 0;  // a double-byte character of the report font
  std::unordered_map<std::uint64_t, std::uint32_t> pieceIds_;
  ChainCharacter singleBytes_[256];
  bool singleKnown_[256] = {};
  std::unordered_map<std::uint32_t, ChainCharacter> wide_;  // by the character's bytes
  // A double-byte character's entry in wide_ by its two bytes, once made:
  // the common lookup without hashing, a row of 256 per lead byte in use.
  std::unique_ptr<const ChainCharacter*[]> doubleBytes_[256];

  // Resolve for a character not met before (and four-byte ones).
  const ChainCharacter& ResolveNew(std::string_view gbkCharacter);
};

}  // namespace billprint
