// SPDX-License-Identifier: Apache-2.0
// The TrueType subsetter on a tiny font written here (short and long glyph
// locations, composites nested three deep, fewer long metrics than glyphs, a
// composite made of a glyph past the end) and on the installed faces, with
// FreeType reading every subset as a PDF reader or a printer would.
#include "output/pdf/truetype_subset.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/billprint_error.h"
#include "output/pdf/font_chain.h"
#include "output/pdf/subset_pieces.h"

namespace billprint {
namespace {

using ::testing::HasSubstr;

std::uint32_t U16(const std::string& data, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(data.at(at)) << 8 |
                                    static_cast<unsigned char>(data.at(at + 1)));
}

std::uint32_t U32(const std::string& data, std::size_t at) {
  return U16(data, at) << 16 | U16(data, at + 2);
}

void Put16(std::string& out, int value) {
  out += static_cast<char>(value >> 8 & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<int>(value >> 16));
  Put16(out, static_cast<int>(value & 0xFFFF));
}

std::uint32_t Sum(const std::string& data) {
  std::string padded = data;
  padded.resize((padded.size() + 3) & ~std::size_t{3}, '\0');
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < padded.size(); i += 4) sum += U32(padded, i);
  return sum;
}

// The tables of a TrueType font (not a collection), by tag.
std::map<std::string, std::string> Tables(const std::string& font) {
  std::map<std::string, std::string> tables;
  for (std::uint32_t i = 0; i < U16(font, 4); ++i) {
    const std::size_t record = 12 + 16 * i;
    tables[font.substr(record, 4)] = font.substr(U32(font, record + 8), U32(font, record + 12));
  }
  return tables;
}

// A font file of tables given by tag, directory sorted, checksums right.
std::string FontFile(const std::map<std::string, std::string>& tables) {
  std::string font;
  Put32(font, 0x00010000);
  Put16(font, static_cast<int>(tables.size()));
  Put16(font, 0);
  Put16(font, 0);
  Put16(font, 0);
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(tables.size());
  std::string body;
  for (const auto& [tag, data] : tables) {
    font += tag;
    Put32(font, Sum(data));
    Put32(font, offset);
    Put32(font, static_cast<std::uint32_t>(data.size()));
    body += data;
    body.resize((body.size() + 3) & ~std::size_t{3}, '\0');
    offset = 12 + 16 * static_cast<std::uint32_t>(tables.size()) +
             static_cast<std::uint32_t>(body.size());
  }
  return font + body;
}

// A triangle, width by height.
std::string Triangle(int width, int height) {
  std::string glyph;
  for (const int value : {1, 0, 0, width, height, 2, 0})
    Put16(glyph, value);            // contours, box, end, no instructions
  glyph += std::string(3, '\x01');  // on curve, 16-bit deltas
  for (const int value : {0, width, -width / 2, 0, 0, height}) Put16(glyph, value);
  return glyph;
}

// A composite of one part, moved by (dx, dy).
std::string Composite(int part, int dx, int dy) {
  std::string glyph;
  for (const int value : {-1, 0, 0, 600, 700, 0x0003, part, dx, dy}) Put16(glyph, value);
  return glyph;
}

// A glyph as a subset stores it: on a 4-byte boundary.
std::string Padded(std::string glyph) {
  glyph.resize((glyph.size() + 3) & ~std::size_t{3}, '\0');
  return glyph;
}

constexpr int kTinyGlyphs = 7;
constexpr int kPastTheEnd = 5;  // the composite made of a glyph the font lacks

// Glyphs: 0 and 1 triangles, 2 a composite of 1, 3 of 2, 4 of 3 (nested
// three deep), 5 of glyph 300 (past the end), 6 empty. Three long metrics:
// glyphs 3 to 6 are as wide as glyph 2, each with a side bearing of its own.
std::string TinyFont(bool longLoca) {
  const std::vector<std::string> glyphs = {
      Triangle(400, 600),  Triangle(500, 700),   Composite(1, 10, 0), Composite(2, 20, 0),
      Composite(3, 30, 0), Composite(300, 0, 0), std::string()};
  std::string glyf;
  std::string loca;
  for (const std::string& glyph : glyphs) {
    if (longLoca)
      Put32(loca, static_cast<std::uint32_t>(glyf.size()));
    else
      Put16(loca, static_cast<int>(glyf.size() / 2));
    glyf += glyph;
    glyf.resize((glyf.size() + 1) & ~std::size_t{1}, '\0');
  }
  if (longLoca)
    Put32(loca, static_cast<std::uint32_t>(glyf.size()));
  else
    Put16(loca, static_cast<int>(glyf.size() / 2));

  std::string head;
  for (const int value : {1, 0, 1, 0}) Put16(head, value);  // version, revision
  Put32(head, 0);                                           // checkSumAdjustment, set below
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B);  // flags
  Put16(head, 1000);    // units per em
  head += std::string(16, '\0');
  for (const int value : {0, 0, 600, 700, 0, 8, 2, longLoca ? 1 : 0, 0}) Put16(head, value);
  std::string hhea;
  for (const int value : {1, 0, 800, -200, 0, 700, 0, 0, 600, 1, 0, 0, 0, 0, 0, 0, 0, 3})
    Put16(hhea, value);
  std::string maxp;
  Put32(maxp, 0x00010000);
  for (const int value : {kTinyGlyphs, 3, 1, 3, 1, 2, 0, 0, 0, 0, 0, 0, 1, 3}) Put16(maxp, value);
  std::string hmtx;
  for (const int value : {400, 0, 500, 0, 600, 10, 20, 30, 0, 0}) Put16(hmtx, value);

  std::string font = FontFile({{"glyf", glyf},
                               {"head", head},
                               {"hhea", hhea},
                               {"hmtx", hmtx},
                               {"loca", loca},
                               {"maxp", maxp}});
  const std::uint32_t adjustment = 0xB1B0AFBAu - Sum(font);
  const std::size_t headAt = U32(font, 12 + 16 * 1 + 8);
  for (int i = 0; i < 4; ++i)
    font[headAt + 8 + i] = static_cast<char>(adjustment >> (24 - 8 * i) & 0xFF);
  return font;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Each table's checksum in the directory, the whole font's through head's
// checkSumAdjustment, the directory sorted and every table on a 4-byte
// boundary.
void ExpectChecksums(const std::string& font) {
  std::string previous;
  for (std::uint32_t i = 0; i < U16(font, 4); ++i) {
    const std::size_t record = 12 + 16 * i;
    const std::string tag = font.substr(record, 4);
    EXPECT_LT(previous, tag);
    previous = tag;
    const std::uint32_t offset = U32(font, record + 8);
    EXPECT_EQ(offset % 4, 0u) << tag;
    std::string data = font.substr(offset, U32(font, record + 12));
    if (tag == "head") data.replace(8, 4, 4, '\0');
    EXPECT_EQ(U32(font, record + 4), Sum(data)) << tag;
  }
  EXPECT_EQ(font.size() % 4, 0u);
  EXPECT_EQ(Sum(font), 0xB1B0AFBAu);
}

// The outline of glyph n of a subset (its loca is long).
std::string SubsetGlyph(const std::map<std::string, std::string>& tables, std::uint32_t n) {
  const std::string& loca = tables.at("loca");
  return tables.at("glyf").substr(U32(loca, 4 * n), U32(loca, 4 * n + 4) - U32(loca, 4 * n));
}

class FreeType {
 public:
  FreeType() { EXPECT_EQ(FT_Init_FreeType(&library_), 0); }
  ~FreeType() { FT_Done_FreeType(library_); }
  FreeType(const FreeType&) = delete;
  FreeType& operator=(const FreeType&) = delete;
  FT_Library library() const { return library_; }

  // Loads every glyph of a font in memory at 10 pt, 300 dpi, hinted as the
  // face asks (its own instructions); returns the glyphs that fail.
  std::vector<FT_UInt> FailingGlyphs(const std::string& font, FT_Long* glyphCount) const {
    std::vector<FT_UInt> failing;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(font.data()),
                                 static_cast<FT_Long>(font.size()), 0, &face),
              0);
    if (face == nullptr) return failing;
    EXPECT_EQ(FT_Set_Char_Size(face, 0, 10 * 64, 300, 300), 0);
    *glyphCount = face->num_glyphs;
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
      if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_DEFAULT) != 0) {
        failing.push_back(static_cast<FT_UInt>(glyph));
      }
    }
    FT_Done_Face(face);
    return failing;
  }

 private:
  FT_Library library_ = nullptr;
};

class TinyFontSubset : public ::testing::TestWithParam<bool> {};

TEST_P(TinyFontSubset, KeepsCompositesNestedThreeDeepWithTheirPartsAndMetrics) {
  const std::string original = TinyFont(GetParam());
  ExpectChecksums(original);  // the fixture itself
  const std::string file =
      WriteFile(GetParam() ? "tiny-long-loca.ttf" : "tiny-short-loca.ttf", original);
  TrueTypeGlyphs glyphs(file, 0);
  const FontSubset subset = glyphs.Subset({4, 1, 6});

  // 0, then those asked for, then the parts of 4 not yet in: 3, then 2.
  EXPECT_THAT(subset.newGlyphOf, ::testing::ElementsAre(1, 2, 3));
  const auto tables = Tables(subset.program);
  EXPECT_EQ(U16(tables.at("maxp"), 4), 6u);
  EXPECT_EQ(U16(tables.at("hhea"), 34), 6u);
  EXPECT_EQ(U16(tables.at("head"), 50), 1u);  // long loca whatever the face's
  EXPECT_EQ(SubsetGlyph(tables, 0), Padded(Triangle(400, 600)));
  EXPECT_EQ(SubsetGlyph(tables, 1), Padded(Composite(4, 30, 0)));  // 4, made of 3: the subset's 4
  EXPECT_EQ(SubsetGlyph(tables, 2), Padded(Triangle(500, 700)));
  EXPECT_EQ(SubsetGlyph(tables, 3), "");
  EXPECT_EQ(SubsetGlyph(tables, 4), Padded(Composite(5, 20, 0)));  // 3, made of 2
  EXPECT_EQ(SubsetGlyph(tables, 5), Padded(Composite(2, 10, 0)));  // 2, made of 1

  // Glyphs past the face's three long metrics are as wide as the last of
  // them and keep their own side bearings.
  const std::string& hmtx = tables.at("hmtx");
  const std::vector<std::uint32_t> expected = {400, 0, 600, 30, 500, 0, 600, 0, 600, 20, 600, 10};
  ASSERT_EQ(hmtx.size(), 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(U16(hmtx, 2 * i), expected[i]) << i;
  ExpectChecksums(subset.program);

  FreeType freeType;
  FT_Long count = 0;
  EXPECT_THAT(freeType.FailingGlyphs(subset.program, &count), ::testing::IsEmpty());
  EXPECT_EQ(count, 6);
}

TEST_P(TinyFontSubset, CompositeMadeOfAGlyphPastTheEndNamesTheFontAndTheGlyph) {
  const std::string file =
      WriteFile(GetParam() ? "bad-long-loca.ttf" : "bad-short-loca.ttf", TinyFont(GetParam()));
  TrueTypeGlyphs glyphs(file, 0);
  try {
    glyphs.Subset({1, kPastTheEnd});
    FAIL() << "no error";
  } catch (const BillprintError& error) {
    EXPECT_THAT(error.what(), HasSubstr(file));
    EXPECT_THAT(error.what(), HasSubstr("glyph " + std::to_string(kPastTheEnd) + " "));
    EXPECT_THAT(error.what(), HasSubstr("glyph 300"));
  }
  // The face stays usable for glyphs that are whole.
  EXPECT_EQ(glyphs.Subset({4}).newGlyphOf, std::vector<std::uint32_t>{1});
}

INSTANTIATE_TEST_SUITE_P(Loca, TinyFontSubset, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& loca) {
                           return loca.param ? "Long" : "Short";
                         });

// A zlib stream inflated whole as a reader does, its Adler-32 checked;
// "not zlib" when it is not one stream that ends where the bytes end.
std::string Inflate(const std::string& stream) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "not zlib";
  std::string out(1 << 16, '\0');
  std::size_t done = 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  int result = Z_OK;
  while (result == Z_OK) {
    if (done == out.size()) out.resize(2 * out.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    z.avail_out = static_cast<uInt>(out.size() - done);
    result = inflate(&z, Z_NO_FLUSH);
    done = out.size() - z.avail_out;
  }
  const bool whole = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return "not zlib";
  out.resize(done);
  return out;
}

// A compressed subset is the subset: the same glyph numbers, a zlib stream
// that inflates to exactly the program, its length given right and its
// Adler-32 the program's.
void ExpectSameSubset(const CompressedSubset& compressed, const FontSubset& subset) {
  EXPECT_EQ(compressed.newGlyphOf, subset.newGlyphOf);
  EXPECT_EQ(compressed.programSize, subset.program.size());
  EXPECT_TRUE(Inflate(compressed.deflated) == subset.program);
  ASSERT_GE(compressed.deflated.size(), 6u);
  const auto adler = static_cast<std::uint32_t>(
      adler32_z(1, reinterpret_cast<const Bytef*>(subset.program.data()), subset.program.size()));
  EXPECT_EQ(U32(compressed.deflated, compressed.deflated.size() - 4), adler);
}

// Documents in turn through one face's pieces: the first compressed whole,
// the next from pieces kept since.
struct PiecesCase {
  const char* name;
  std::vector<std::vector<std::uint32_t>> documents;
};

class TinyFontPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(TinyFontPieces, EveryDocumentInflatesToItsSubset) {
  const std::string file =
      WriteFile(std::string("pieces-") + GetParam().name + ".ttf", TinyFont(true));
  TrueTypeGlyphs glyphs(file, 0);
  SubsetPieces pieces(glyphs);
  for (std::size_t n = 0; n < GetParam().documents.size(); ++n) {
    SCOPED_TRACE("document " + std::to_string(n));
    const auto& asked = GetParam().documents[n];
    ExpectSameSubset(pieces.Subset(asked), glyphs.Subset(asked));
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, TinyFontPieces,
                         ::testing::Values(PiecesCase{"NoGlyphs", {{}, {}, {}}},
                                           PiecesCase{"OneGlyph", {{1}, {1}, {0}, {6}}},
                                           PiecesCase{"CompositesRenumberedPerSubset",
                                                      {{4, 1, 6}, {4}, {2, 6, 1}, {3, 4}}},
                                           PiecesCase{"TheSameAgainInAnotherOrder",
                                                      {{1, 6}, {1, 6}, {6, 1}, {6, 1, 0}}}),
                         [](const ::testing::TestParamInfo<PiecesCase>& piecesCase) {
                           return piecesCase.param.name;
                         });

// Statements of one layout on an installed face: a run of glyphs every
// document draws in the same order, words of each statement's own among
// them. The run is learnt from the first two and reused; every document
// inflates to its subset.
TEST(InstalledFacePieces, RunsLearntFromTwoDocumentsAndReused) {
  const auto faces = FontChain::InstalledFaces();
  ASSERT_FALSE(faces.empty());
  const FontChain::FaceFile& file = faces.front();
  FreeType freeType;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(freeType.library(), file.path.c_str(), file.index, &face), 0);
  std::vector<std::uint32_t> all;
  FT_UInt glyph = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0 && all.size() < 2000;
       c = FT_Get_Next_Char(face, c, &glyph)) {
    all.push_back(glyph);
  }
  FT_Done_Face(face);
  ASSERT_GE(all.size(), 1000u);

  TrueTypeGlyphs glyphs(file.path, file.index);
  SubsetPieces pieces(glyphs);
  std::size_t runs = 0;
  for (std::size_t n = 0; n < 6; ++n) {
    SCOPED_TRACE("document " + std::to_string(n));
    // 150 glyphs of the layout, 30 of the statement's own, 100 more of the layout.
    std::vector<std::uint32_t> asked(all.begin(), all.begin() + 150);
    asked.insert(asked.end(), all.begin() + 300 + 30 * n, all.begin() + 330 + 30 * n);
    asked.insert(asked.end(), all.begin() + 150, all.begin() + 250);
    ExpectSameSubset(pieces.Subset(asked), glyphs.Subset(asked));
    if (n == 1) runs = pieces.RunCount();
    if (n > 1) {
      EXPECT_EQ(pieces.RunCount(), runs);  // nothing more to learn
    }
  }
  EXPECT_GE(runs, 2u);
}

// A few hundred characters of each installed face, spread over its cmap: the
// subset's checksums hold, it carries the face's hinting programs byte for
// byte, and FreeType loads every glyph of it with hinting on.
TEST(InstalledFaceSubset, EveryGlyphLoadsHintedAndTheHintingProgramsComeAlong) {
  const auto faces = FontChain::InstalledFaces();
  ASSERT_FALSE(faces.empty());
  FreeType freeType;
  for (const FontChain::FaceFile& file : faces) {
    SCOPED_TRACE(file.family + " (" + file.path + ")");
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(freeType.library(), file.path.c_str(), file.index, &face), 0);
    std::vector<std::uint32_t> all;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
         c = FT_Get_Next_Char(face, c, &glyph)) {
      all.push_back(glyph);
    }
    std::vector<std::uint32_t> asked;
    const std::size_t step = std::max<std::size_t>(1, all.size() / 300);
    for (std::size_t i = 0; i < all.size(); i += step) asked.push_back(all[i]);
    std::map<std::string, std::string> hinting;
    for (const char* tag : {"cvt ", "fpgm", "prep"}) {
      FT_ULong length = 0;
      const FT_ULong code = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
      if (FT_Load_Sfnt_Table(face, code, 0, nullptr, &length) != 0) continue;
      std::string bytes(length, '\0');
      ASSERT_EQ(
          FT_Load_Sfnt_Table(face, code, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length), 0);
      hinting[tag] = bytes;
    }
    FT_Done_Face(face);

    TrueTypeGlyphs glyphs(file.path, file.index);
    const FontSubset subset = glyphs.Subset(asked);
    ASSERT_GE(asked.size(), 100u);
    ExpectChecksums(subset.program);
    const auto tables = Tables(subset.program);
    for (const auto& [tag, bytes] : hinting) {
      ASSERT_EQ(tables.count(tag), 1u) << tag;
      EXPECT_EQ(tables.at(tag), bytes) << tag;
    }
    FT_Long count = 0;
    EXPECT_THAT(freeType.FailingGlyphs(subset.program, &count), ::testing::IsEmpty());
    EXPECT_GT(count, static_cast<FT_Long>(asked.size() / 2));
  }
}

}  // namespace
}  // namespace billprint
