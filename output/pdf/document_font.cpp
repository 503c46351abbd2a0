// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/document_font.h"

#include <algorithm>
#include <string>

#include "common/billprint_error.h"
#include "output/pdf/pdf_objects.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

// The six capital letters that mark an embedded subset, the same for the same
// glyphs.
std::string SubsetTag(const std::vector<std::uint32_t>& glyphs) {
  // The result depends on the order of the glyphs, so the caller passes them sorted and without
  // duplicates.
  std::uint64_t hash = 1469598103934665603ULL;
  for (const std::uint32_t glyph : glyphs) {
    hash ^= glyph;
    hash *= 1099511628211ULL;
  }
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    // Takes base-26 digits, lowest first: a hash of 27 gives B, then B, then four times A.
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

}  // namespace

// One Face per face of the chain, each starting with the placeholder entry for code 0, so the
// first character drawn in a face gets code 1.
DocumentFonts::DocumentFonts(FontChain& chain, int reportFontObject)
    : chain_(chain), faces_(chain.FaceCount()) {
  faces_[0].object = reportFontObject;
}

// The slow path of CodeOf, for a piece that has no code yet; calling it for one that has would
// give the piece a second code.
std::uint16_t DocumentFonts::AddCode(const GlyphPiece& piece) {
  // Grows to all pieces the chain knows so far, not just to this id, so that a run of new pieces
  // does not resize each time. New slots are 0, which CodeOf reads as no code yet.
  if (codes_.size() <= piece.id)
    codes_.resize(std::max<std::size_t>(chain_.PieceCount(), piece.id + 1), 0);
  Face& face = faces_[piece.face];
  // The size is the next code. At 65535 entries the last code, 65535, is still given out; at 65536
  // the cast below would wrap to 0.
  if (face.characters.size() > 0xFFFF) {
    throw BillprintError("the document draws more distinct characters than a font holds");
  }
  const auto code = static_cast<std::uint16_t>(face.characters.size());
  face.characters.push_back({piece.glyph, piece.unicode, piece.advance});
  codes_[piece.id] = code;
  return code;
}

// Object number 0 means not reserved. The report font's number is set by the constructor; a
// fallback face gets one here, and the same one on later calls, so pages can refer to the font
// before WriteFace writes it.
int DocumentFonts::FontObject(std::size_t face, PdfObjects& objects) {
  if (faces_[face].object == 0) faces_[face].object = objects.Reserve();
  return faces_[face].object;
}

void DocumentFonts::Write(PdfObjects& objects) {
  for (std::size_t face = 0; face < faces_.size(); ++face) {
    // The placeholder counts as one entry, so a size above 1 means that something was drawn in the
    // face.
    if (face == 0 || faces_[face].characters.size() > 1) WriteFace(objects, face);
  }
}

void DocumentFonts::WriteFace(PdfObjects& objects, std::size_t faceIndex) {
  FontProgram& program = chain_.Face(faceIndex);
  const std::vector<Entry>& characters = faces_[faceIndex].characters;
  const int fontObject = FontObject(faceIndex, objects);
  std::vector<std::uint32_t> glyphs;
  glyphs.reserve(characters.size());
  // Kept in code order, repeats included, so that an index into glyphs is a character code; the
  // sorted copy serves only the tag.
  for (const auto& character : characters) glyphs.push_back(character.glyph);
  std::vector<std::uint32_t> sorted = glyphs;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  const CompressedSubset subset = program.DeflatedSubset(glyphs);
  const std::string name = SubsetTag(sorted) + "+" + program.PostScriptName();
  // Widths are the report font's advances, whatever the face's own em.
  const double toThousandths = 1000.0 / chain_.ReportFace().UnitsPerEm();
  const double ownThousandths = 1000.0 / program.UnitsPerEm();
  // These numbers are reserved before anything is written because the objects name each other.
  const int cidFont = objects.Reserve();
  const int descriptor = objects.Reserve();
  const int fontFile = objects.Reserve();
  const int toUnicode = objects.Reserve();
  const int cidToGid = objects.Reserve();

  std::string body =
      "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[";
  AppendPdfInteger(body, cidFont);
  body += " 0 R]/ToUnicode ";
  AppendPdfInteger(body, toUnicode);
  body += " 0 R>>";
  objects.Write(fontObject, body);

  body = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
         "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
  AppendPdfInteger(body, descriptor);
  body += " 0 R/CIDToGIDMap ";
  AppendPdfInteger(body, cidToGid);
  // The widths start at code 1 and run on without gaps, one for each code.
  body += " 0 R/W[1[";
  for (std::size_t code = 1; code < characters.size(); ++code) {
    if (code > 1) body += ' ';
    // PDF widths are thousandths of the em: an advance of 512 in a report font of 1024 units per
    // em is written as 500.
    AppendPdfNumber(body, characters[code].advance * toThousandths);
  }
  body += "]]>>";
  objects.Write(cidFont, body);

  const auto& box = program.BoundingBox();
  body = "<</Type/FontDescriptor/FontName/" + name + "/Flags 6/FontBBox[";
  for (std::size_t i = 0; i < box.size(); ++i) {
    if (i > 0) body += ' ';
    AppendPdfNumber(body, box[i] * ownThousandths);
  }
  body += "]/ItalicAngle 0/Ascent ";
  AppendPdfNumber(body, program.Ascent() * ownThousandths);
  body += "/Descent ";
  // PDF wants a depth below the baseline as a negative number, so this relies on Descent() being
  // positive.
  AppendPdfNumber(body, -program.Descent() * ownThousandths);
  body += "/CapHeight ";
  AppendPdfNumber(body, program.CapHeight() * ownThousandths);
  body += "/StemV 80/FontFile2 ";
  AppendPdfInteger(body, fontFile);
  body += " 0 R>>";
  objects.Write(descriptor, body);

  // Length1 is the size of the font program before compression, which PDF asks for beside the
  // stream's own length.
  std::string length1 = "/Length1 ";
  AppendPdfInteger(length1, static_cast<long long>(subset.programSize));
  objects.WriteDeflatedStream(fontFile, subset.deflated, length1);

  std::string map;
  map.reserve(characters.size() * 2);
  // Two bytes for each code, high byte first, with no gaps: glyph 0x0123 for code 5 puts 01 23 at
  // offsets 10 and 11. The glyph is its number in the subset, not in the full font.
  for (std::size_t code = 0; code < characters.size(); ++code) {
    const std::uint32_t glyph = code == 0 ? 0 : subset.newGlyphOf[code];
    map += static_cast<char>(glyph >> 8 & 0xFF);
    map += static_cast<char>(glyph & 0xFF);
  }
  objects.WriteStream(cidToGid, map);

  std::string cmap =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  // Leaves out code 0. A report font in which nothing was drawn gives 0, and the loop then writes
  // no block.
  const std::size_t count = characters.size() - 1;
  // A CMap block may hold at most 100 entries: 250 characters become the codes 1..100, 101..200
  // and 201..250.
  for (std::size_t first = 1; first <= count; first += 100) {
    const std::size_t last = std::min(count, first + 99);
    AppendPdfInteger(cmap, static_cast<long long>(last - first + 1));
    cmap += " beginbfchar\n";
    for (std::size_t code = first; code <= last; ++code) {
      cmap += '<';
      AppendHex16(cmap, static_cast<std::uint16_t>(code));
      cmap += "><";
      AppendUtf16Hex(cmap, characters[code].unicode);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  objects.WriteStream(toUnicode, cmap);
}

}  // namespace billprint
