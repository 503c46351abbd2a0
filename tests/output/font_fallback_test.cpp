// SPDX-License-Identifier: Apache-2.0
// Every character a job can carry, drawn right on every device: what the
// report font lacks comes from the next face of the font chain, GB18030's
// four-byte characters are whole characters, odd bytes are drawn by one rule,
// and a character no face has is said. Checked in process on the chain, and
// on the real outputs of billprint-render (PDF through poppler and qpdf, PNG
// through Qt) and billprint-check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "common/gbk_bytes.h"
#include "common/gbk_codec.h"
#include "output/pdf/font_chain.h"
#include "tests/support/command_output.h"

namespace billprint {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::CommandResult;
using testing::ReadFile;
using testing::TempFolder;

const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kCheck = BILLPRINT_CHECK_PATH;
const std::string kSource = BILLPRINT_SOURCE_DIR;
constexpr int kDpi = 150;

// Every GBK double-byte character (as code page 936 decodes it) that the
// report font has no glyph for, from the faces' own character maps.
struct Lacking {
  std::vector<std::string> gbk;  // one character each
  std::vector<char32_t> unicode;
};

const Lacking& LackingCharacters() {
  static const Lacking lacking = [] {
    Lacking found;
    FontChain& chain = FontChain::Shared();
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
        const GbkCharacterText text = DecodeGbkCharacter(pair);
        if (text.count != 1 || text.codes[0] == 0xFFFD) continue;
        if (chain.ReportFace().GlyphOf(text.codes[0]) != 0) continue;
        found.gbk.push_back(pair);
        found.unicode.push_back(text.codes[0]);
      }
    }
    return found;
  }();
  return lacking;
}

std::string Utf8Of(char32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

TEST(FontChain, DrawsEveryGbkCharacterTheReportFontLacksFromAFallbackFace) {
  const Lacking& lacking = LackingCharacters();
  // AR PL UMing CN lacks about 2,200 of GBK's characters, 刏 among them.
  EXPECT_GT(lacking.gbk.size(), 2000u);
  EXPECT_NE(std::find(lacking.unicode.begin(), lacking.unicode.end(), U'刏'),
            lacking.unicode.end());
  FontChain& chain = FontChain::Shared();
  const int wide = chain.Resolve(Utf8ToGbk("一")).advance;
  for (std::size_t i = 0; i < lacking.gbk.size(); ++i) {
    const ChainCharacter& drawn = chain.Resolve(lacking.gbk[i]);
    ASSERT_EQ(drawn.count, 1) << Utf8Of(lacking.unicode[i]);
    EXPECT_FALSE(drawn.uncovered) << Utf8Of(lacking.unicode[i]);
    EXPECT_NE(drawn.pieces[0].face, 0) << Utf8Of(lacking.unicode[i]);
    EXPECT_NE(drawn.pieces[0].glyph, 0u) << Utf8Of(lacking.unicode[i]);
    // Measured as every double-byte character: no line break moves.
    EXPECT_EQ(drawn.advance, wide) << Utf8Of(lacking.unicode[i]);
  }
}

struct ChainCase {
  const char* what;
  std::string gbk;  // one character of the job's text
  std::vector<char32_t> drawn;
  std::vector<std::string> faces;  // the family drawing each piece
};

TEST(FontChain, ResolvesEachCharacterToTheFirstFaceThatHasIt) {
  FontChain& chain = FontChain::Shared();
  // clang-format off
  const ChainCase cases[] = {
      {"covered ideograph", Utf8ToGbk("夏"), {U'夏'}, {"AR PL UMing CN"}},
      {"digit", "5", {U'5'}, {"AR PL UMing CN"}},
      {"GBK ideograph the report font lacks", Utf8ToGbk("刏"), {U'刏'}, {"WenQuanYi Zen Hei"}},
      {"Extension E, four bytes", Utf8ToGbk("𬌗"), {U'𬌗'}, {"HanaMinA"}},
      {"lead byte before a digit", "\x81\x35", {0xFFFD, U'5'}, {"HanaMinA", "AR PL UMing CN"}},
      {"TAB", "\t", {U' '}, {"AR PL UMing CN"}},
      {"0xFF", "\xFF", {0xFFFD}, {"HanaMinA"}},
  };
  // clang-format on
  for (const ChainCase& c : cases) {
    const ChainCharacter& drawn = chain.Resolve(c.gbk);
    ASSERT_EQ(drawn.count, c.drawn.size()) << c.what;
    for (std::size_t k = 0; k < c.drawn.size(); ++k) {
      EXPECT_EQ(static_cast<std::uint32_t>(drawn.pieces[k].unicode),
                static_cast<std::uint32_t>(c.drawn[k]))
          << c.what;
      EXPECT_EQ(chain.FileOf(drawn.pieces[k].face).family, c.faces[k]) << c.what;
      EXPECT_NE(drawn.pieces[k].glyph, 0u) << c.what;
    }
    EXPECT_FALSE(drawn.uncovered) << c.what;
  }
  // Extension G: in no installed face; the report font's missing glyph.
  const ChainCharacter& none = chain.Resolve(Utf8ToGbk("\U00031350"));
  EXPECT_TRUE(none.uncovered);
  EXPECT_EQ(none.pieces[0].face, 0);
  EXPECT_EQ(none.pieces[0].glyph, 0u);
  EXPECT_EQ(static_cast<std::uint32_t>(chain.UncoveredIn(Utf8ToGbk("\U00031350"))), 0x31350u);
  EXPECT_EQ(static_cast<std::uint32_t>(chain.UncoveredIn(Utf8ToGbk("刏"))), 0u);
}

TEST(FontChain, OpensTheFallbackFacesOnlyWhenATextNeedsThem) {
  FontChain chain(FontChain::InstalledFaces());
  ASSERT_EQ(chain.FaceCount(), 4u) << "fonts-wqy-zenhei and fonts-hanazono are installed";
  chain.Resolve(Utf8ToGbk("开"));
  chain.Resolve("A");
  EXPECT_TRUE(chain.IsOpen(0));
  EXPECT_FALSE(chain.IsOpen(1));
  EXPECT_FALSE(chain.IsOpen(2));
  chain.Resolve(Utf8ToGbk("刏"));
  EXPECT_TRUE(chain.IsOpen(1));
  EXPECT_FALSE(chain.IsOpen(2));
}

// --- the real outputs ---

// The example statement's GBK lines with the investor's name, address and
// the holdings' fund names replaced (UTF-8 in, GBK out).
std::string ExampleWith(const std::string& nameGbk, const std::string& addressGbk,
                        const std::vector<std::string>& fundNamesGbk) {
  const std::string example = ReadFile(kSource + "/examples/fund-transaction.job");
  std::string job;
  std::size_t at = 0;
  bool holdingsDone = false;
  while (at < example.size()) {
    std::size_t end = example.find("\r\n", at);
    if (end == std::string::npos) end = example.size();
    std::string line = example.substr(at, end - at);
    at = end + 2;
    if (line.rfind("\"1\",", 0) == 0) {
      const std::string oldName = "\"" + Utf8ToGbk("黄琳") + "\"";
      for (std::size_t p; (p = line.find(oldName)) != std::string::npos;) {
        line.replace(p, oldName.size(), "\"" + nameGbk + "\"");
      }
      const std::string oldAddress = Utf8ToGbk("浙江省杭州市余杭区人民西路220号");
      line.replace(line.find(oldAddress), oldAddress.size(), addressGbk);
    } else if (line.rfind("\"2\",", 0) == 0) {
      if (holdingsDone) continue;
      holdingsDone = true;
      // One holding per fund name, the example's first holding otherwise.
      const std::string oldFund = Utf8ToGbk("富国蓝筹货币");
      for (const std::string& fund : fundNamesGbk) {
        std::string holding = line;
        holding.replace(holding.find(oldFund), oldFund.size(), fund);
        job += holding + "\r\n";
      }
      continue;
    }
    job += line + "\r\n";
  }
  return job;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The glyph numbers each embedded font maps its codes to (CIDToGIDMap),
// read from qpdf's uncompressed form of the file.
std::vector<std::vector<int>> EmbeddedGlyphMaps(const std::string& pdf, const TempFolder& folder) {
  const std::string qdf = folder.File("qdf.pdf");
  testing::RunCommand("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf});
  const std::string bytes = ReadFile(qdf);
  std::vector<std::vector<int>> maps;
  static const std::regex reference(R"(/CIDToGIDMap (\d+) 0 R)");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), reference);
       it != std::sregex_iterator(); ++it) {
    const std::string object = "\n" + (*it)[1].str() + " 0 obj";
    const std::size_t start = bytes.find("stream\n", bytes.find(object)) + 7;
    const std::size_t end = bytes.find("\nendstream", start);
    std::vector<int> map;
    for (std::size_t i = start; i + 1 < end + 1 && i + 1 <= end; i += 2) {
      map.push_back(static_cast<unsigned char>(bytes[i]) << 8 |
                    static_cast<unsigned char>(bytes[i + 1]));
    }
    maps.push_back(std::move(map));
  }
  return maps;
}

// Pixels darker than a grey level, of a whole page.
std::vector<bool> Ink(const QImage& image, int below) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<bool> ink(static_cast<std::size_t>(grey.width() * grey.height()));
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) ink[y * grey.width() + x] = row[x] < below;
  }
  return ink;
}

// Regions of about one character (24 pixels square at 150 dpi) where a's
// dark pixels have no ink of b (however faint: rasterisers shade thin strokes
// their own way) within one pixel: more than a few stray edge pixels, which a
// different glyph, or one moved, always gives.
std::vector<std::string> RegionsApart(const std::vector<bool>& a, const std::vector<bool>& b,
                                      int width, int height) {
  constexpr int kRegion = 24;
  std::vector<std::string> apart;
  for (int top = 0; top < height; top += kRegion) {
    for (int left = 0; left < width; left += kRegion) {
      int dark = 0, unmatched = 0;
      for (int y = top; y < std::min(top + kRegion, height); ++y) {
        for (int x = left; x < std::min(left + kRegion, width); ++x) {
          if (!a[y * width + x]) continue;
          ++dark;
          bool near = false;
          for (int dy = -1; dy <= 1 && !near; ++dy) {
            for (int dx = -1; dx <= 1 && !near; ++dx) {
              const int nx = x + dx, ny = y + dy;
              near = nx >= 0 && ny >= 0 && nx < width && ny < height && b[ny * width + nx];
            }
          }
          if (!near) ++unmatched;
        }
      }
      if (unmatched > 4 + dark / 10) {
        apart.push_back(std::to_string(left) + "," + std::to_string(top) + ": " +
                        std::to_string(unmatched) + " of " + std::to_string(dark));
      }
    }
  }
  return apart;
}

// Each page of the PNG output against the PDF rasterised by poppler at the
// same resolution: the same glyphs at the same places, within a pixel.
void ExpectPngPagesMatchThePdf(const TempFolder& folder, int pages) {
  for (int page = 1; page <= pages; ++page) {
    const std::string n = std::to_string(page);
    testing::RunCommand("pdftoppm", {"-r", std::to_string(kDpi), "-gray", "-f", n, "-l", n,
                                     "-singlefile", folder.File("s.pdf"), folder.File("raster")});
    const QImage png(QString::fromStdString(folder.File("s-" + n + ".png")));
    const QImage raster(QString::fromStdString(folder.File("raster.pgm")));
    ASSERT_FALSE(png.isNull()) << "page " << page;
    // poppler rounds the sheet's size up, Qt to the nearest pixel.
    ASSERT_LE(std::abs(png.width() - raster.width()), 1) << "page " << page;
    ASSERT_LE(std::abs(png.height() - raster.height()), 1) << "page " << page;
    const QRect common(0, 0, std::min(png.width(), raster.width()),
                       std::min(png.height(), raster.height()));
    const QImage pngPage = png.copy(common), pdfPage = raster.copy(common);
    EXPECT_THAT(RegionsApart(Ink(pngPage, 128), Ink(pdfPage, 224), common.width(),
                             common.height()),
                ::testing::IsEmpty())
        << "PNG ink the PDF lacks, page " << page;
    EXPECT_THAT(RegionsApart(Ink(pdfPage, 128), Ink(pngPage, 224), common.width(),
                             common.height()),
                ::testing::IsEmpty())
        << "PDF ink the PNG lacks, page " << page;
  }
}

CommandResult Render(const TempFolder& folder, const std::string& job,
                     const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments = {"--date", "20261215", "--json", folder.File("s.json"),
                                        "--pdf", folder.File("s.pdf"), "--png", folder.File("s"),
                                        "--dpi", std::to_string(kDpi)};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(job);
  return testing::RunCommand(kRender, arguments, {"QT_QPA_PLATFORM=offscreen"});
}

TEST(FontFallback, EveryLackingCharacterPrintsInNameAddressAndTableCellsOnEveryDevice) {
  const Lacking& lacking = LackingCharacters();
  std::string name, address;
  for (std::size_t i = 0; i < 6; ++i) name += lacking.gbk[i * 300];
  for (std::size_t i = 0; i < 40; ++i) address += lacking.gbk[i * 50 + 7];
  // Five characters a fund name cell: each shows whole.
  std::vector<std::string> funds;
  for (std::size_t i = 0; i < lacking.gbk.size(); i += 5) {
    std::string fund;
    for (std::size_t k = i; k < std::min(i + 5, lacking.gbk.size()); ++k) fund += lacking.gbk[k];
    funds.push_back(fund);
  }
  TempFolder folder;
  WriteFile(folder.File("rare.job"), ExampleWith(name, address, funds));
  const CommandResult run = Render(folder, folder.File("rare.job"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("missing-glyph")));

  // No glyph drawn is a missing glyph: every code of every embedded font
  // maps to a real glyph of its subset.
  const std::vector<std::vector<int>> maps = EmbeddedGlyphMaps(folder.File("s.pdf"), folder);
  ASSERT_GE(maps.size(), 2u) << "the report font and at least one fallback face";
  for (const std::vector<int>& map : maps) {
    for (std::size_t code = 1; code < map.size(); ++code) EXPECT_NE(map[code], 0) << code;
  }
  EXPECT_THAT(testing::PdfFonts(folder.File("s.pdf")), HasSubstr("WenQuanYiZenHei"));

  // The text reads back: every lacking character is in the PDF's text, and
  // in the JSON page list.
  const std::string text = testing::RunCommand("pdftotext", {folder.File("s.pdf"), "-"}).out;
  const std::string json = ReadFile(folder.File("s.json"));
  for (const char32_t character : lacking.unicode) {
    EXPECT_THAT(text, HasSubstr(Utf8Of(character))) << "U+" << std::hex << static_cast<std::uint32_t>(character);
    EXPECT_THAT(json, HasSubstr(Utf8Of(character))) << "U+" << std::hex << static_cast<std::uint32_t>(character);
  }
  ExpectPngPagesMatchThePdf(folder, testing::PdfPageCount(folder.File("s.pdf")));
}

TEST(FontFallback, FourByteCharactersPrintWrapAndCutWhole) {
  // 𬌗 (Extension E) and 𠀀 (Extension B) in the name, wrapped in the
  // address, cut in a fund name cell that holds six double-byte characters.
  const std::string rare = Utf8ToGbk("𬌗𠀀");
  TempFolder folder;
  WriteFile(folder.File("four.job"),
            ExampleWith(Utf8ToGbk("夏") + rare, Utf8ToGbk("浙江省杭州市余杭区") + rare +
                                                     Utf8ToGbk("路人民西路二百二十号𬌗𠀀室"),
                        {Utf8ToGbk("富国𬌗𠀀货币基金")}));
  const CommandResult run = Render(folder, folder.File("four.job"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = testing::RunCommand("pdftotext", {folder.File("s.pdf"), "-"}).out;
  EXPECT_THAT(text, HasSubstr("夏𬌗𠀀"));
  EXPECT_THAT(text, HasSubstr("富国𬌗𠀀货币"));  // six characters of the eight
  EXPECT_THAT(text, Not(HasSubstr("富国𬌗𠀀货币基")));
  EXPECT_THAT(text, Not(HasSubstr("\xEF\xBF\xBD")));  // never half a character
  const std::string json = ReadFile(folder.File("s.json"));
  EXPECT_THAT(json, HasSubstr("夏𬌗𠀀"));
  ExpectPngPagesMatchThePdf(folder, 1);

  const CommandResult check = testing::RunCommand(kCheck, {folder.File("four.job")});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_THAT(check.out, HasSubstr("1 clean"));
}

struct OddBytesCase {
  const char* what;
  std::string value;  // GBK bytes of the investor's name
  std::string drawn;  // UTF-8, as every device shows it
};

TEST(FontFallback, OddBytesInsideValuesAreTheSameCharactersOnEveryDevice) {
  const std::string fffd = "\xEF\xBF\xBD";
  // clang-format off
  const OddBytesCase cases[] = {
      {"lone lead byte before a digit", "X\x81" "5Y", "X" + fffd + "5Y"},
      {"lead byte at the end of the field", "XY\x81", "XY" + fffd},
      {"TAB", "X\tY", "X Y"},
      {"DEL", "X\x7FY", "X Y"},
      {"other control bytes", "X\x01\x1B" "Y", "X  Y"},
  };
  // clang-format on
  for (const OddBytesCase& c : cases) {
    TempFolder folder;
    WriteFile(folder.File("odd.job"), ExampleWith(c.value, Utf8ToGbk("浙江省"), {}));
    const CommandResult run = Render(folder, folder.File("odd.job"));
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
    const std::string json = ReadFile(folder.File("s.json"));
    EXPECT_THAT(json, HasSubstr("\"text\": \"" + c.drawn + "\"")) << c.what;
    // pdftotext keeps one blank for a run of blanks.
    std::string words = c.drawn;
    words.erase(std::unique(words.begin(), words.end(),
                            [](char a, char b) { return a == ' ' && b == ' '; }),
                words.end());
    const std::string text = testing::RunCommand("pdftotext", {folder.File("s.pdf"), "-"}).out;
    EXPECT_THAT(text, HasSubstr(words)) << c.what;
    ExpectPngPagesMatchThePdf(folder, 1);
  }
}

TEST(FontFallback, AnUncoveredCharacterIsSaidAndRefusedInAnArchivalPdf) {
  // U+31350 (Extension G) is in no installed face.
  const std::string job = ExampleWith(Utf8ToGbk("夏\U00031350"), Utf8ToGbk("浙江省"), {});
  const std::string said = "line 4: field 4: U+31350 is in no installed font: it prints as a "
                           "missing-glyph box";
  TempFolder folder;
  WriteFile(folder.File("g.job"), job);
  // A plain PDF is written, with the warning once.
  CommandResult run = Render(folder, folder.File("g.job"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("warning: " + said));
  EXPECT_EQ(run.err.find(said), run.err.rfind(said)) << "once per character";
  EXPECT_TRUE(testing::FileExists(folder.File("s.pdf")));

  // An archival one is not: the job fails with the same words.
  TempFolder archival;
  run = testing::RunCommand(kRender, {"--pdfa", "--pdf", archival.File("a.pdf"), folder.File("g.job")});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr(said));
  EXPECT_THAT(run.err, HasSubstr("nothing written"));
  EXPECT_TRUE(archival.Names().empty());

  // billprint-check says it as a warning; the job is still clean.
  const CommandResult check = testing::RunCommand(kCheck, {folder.File("g.job")});
  EXPECT_EQ(check.status, 0);
  EXPECT_THAT(check.out, HasSubstr("g.job:4: warning: uncovered-character: field 4: U+31350 is in "
                                   "no installed font"));
}

}  // namespace
}  // namespace billprint
