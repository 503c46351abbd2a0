// SPDX-License-Identifier: Apache-2.0
// What a statement with values too long for their cells prints, checked on the
// real outputs of billprint-render: the PDF's text and word boxes (pdftotext
// -bbox), the PDF rasterised by poppler (pdftoppm), and the PNG of the same
// page, against the cells of the JSON page list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/command_output.h"

namespace billprint {
namespace {

using testing::CommandResult;
using testing::ReadFile;
using testing::TempFolder;

const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kFixtures = BILLPRINT_OUTPUT_FIXTURES;
constexpr int kDpi = 150;

struct Item {
  std::string band, name, kind, text, align;
  int x = 0, y = 0, w = 0, h = 0;  // tenths of a millimetre
};

// The items of page 1 of a JSON page list (one item per line).
std::vector<Item> FirstPageItems(const std::string& json) {
  static const std::regex item(
      R"re(\{"band": "([^"]*)", "name": "([^"]*)", "kind": "([^"]*)", "x": (-?\d+), "y": (-?\d+), "w": (-?\d+), "h": (-?\d+)(?:, "text": "((?:[^"\\]|\\.)*)", "align": "([a-z]*)")?)re");
  std::vector<Item> items;
  const std::size_t page2 = json.find("{\"number\": 2");
  const std::string page1 = json.substr(0, page2);
  for (auto it = std::sregex_iterator(page1.begin(), page1.end(), item);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    items.push_back({m[1], m[2], m[3], m[8], m[9], std::stoi(m[4]), std::stoi(m[5]),
                     std::stoi(m[6]), std::stoi(m[7])});
  }
  return items;
}

struct Word {
  double xMin, yMin, xMax, yMax;  // points
  std::string text;
};

std::vector<Word> PdfWords(const std::string& pdf) {
  const CommandResult run =
      testing::RunCommand("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  static const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), word);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
  }
  return words;
}

double TenthsToPoints(int tenths) { return tenths * 72.0 / 254.0; }
int TenthsToPixels(double tenths) { return static_cast<int>(std::lround(tenths * kDpi / 254.0)); }

// billprint-render's JSON, PDF and PNG of page 1 of a fixture, and the PDF
// rasterised at the PNG's resolution.
class RenderedStatement {
 public:
  explicit RenderedStatement(const std::string& fixture) {
    const std::string job = kFixtures + "/" + fixture;
    const CommandResult run = testing::RunCommand(
        kRender,
        {"--date", "20261215", "--json", folder_.File("s.json"), "--pdf", folder_.File("s.pdf"),
         "--png", folder_.File("s"), "--dpi", std::to_string(kDpi), job},
        {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 0) << run.err;
    items = FirstPageItems(ReadFile(folder_.File("s.json")));
    words = PdfWords(folder_.File("s.pdf"));
    png = QImage(QString::fromStdString(folder_.File("s-1.png")));
    testing::RunCommand("pdftoppm", {"-r", std::to_string(kDpi), "-gray", "-f", "1", "-l", "1",
                                     "-singlefile", folder_.File("s.pdf"), folder_.File("raster")});
    pdfRaster = QImage(QString::fromStdString(folder_.File("raster.pgm")));
  }
  std::string PdfPath() const { return folder_.File("s.pdf"); }

  const Item& Named(const std::string& name, int occurrence = 0) const {
    for (const Item& item : items) {
      if (item.name == name && occurrence-- == 0) return item;
    }
    throw std::runtime_error("no item " + name);
  }

  // The PDF's words whose middle lies in the item's rectangle, left to right.
  std::vector<Word> WordsIn(const Item& item) const {
    std::vector<Word> in;
    const double left = TenthsToPoints(item.x), right = TenthsToPoints(item.x + item.w);
    const double top = TenthsToPoints(item.y), bottom = TenthsToPoints(item.y + item.h);
    for (const Word& word : words) {
      const double mx = (word.xMin + word.xMax) / 2, my = (word.yMin + word.yMax) / 2;
      if (mx > left && mx < right && my > top && my < bottom) in.push_back(word);
    }
    std::sort(in.begin(), in.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
    return in;
  }

  std::vector<Item> items;
  std::vector<Word> words;
  QImage png;
  QImage pdfRaster;

 private:
  TempFolder folder_;
};

std::string Joined(const std::vector<Word>& words) {
  std::string text;
  for (const Word& word : words) text += word.text;
  return text;
}

struct CellCase {
  const char* name;
  int row;  // 0: the first cell of that name on page 1
  const char* drawn;
};

// The fixture's values against the cells' designed widths at 9 pt, where a
// double-byte character is 12 layout pixels and a digit or letter 6:
TEST(RenderFidelityTest, LongValuesPrintTheWholeCharactersTheirCellsHoldAlignedAsDesigned) {
  RenderedStatement statement("long-names.job");
  // clang-format off
  const CellCase cases[] = {
      // holdings: name 82 px centred, agency 57 px centred, amounts right-aligned
      {"QRDBText1", 0, "鹏华双债增强"},                 // 6 of 鹏华双债增强混合C (84 px > 82)
      {"QRDBText1", 1, "华夏成长"},
      {"QRDBText1", 2, "易方达消费行"},
      {"QRDBText3", 0, "天天基金"},
      {"QRDBText3", 1, "中国工商"},                     // 4 of 中国工商银行股份有限公司
      {"QRDBText3", 2, "ABC"},                          // the word "Securities" moves on
      {"QRDBText6", 1, "123456789012345678901"},        // 21 digits of 131 px
      {"QRDBText5", 1, "1234567890.12"},                // 13 of 81 px
      {"QRDBText17", 1, "12345678901234"},              // 14 of 89 px
      {"QRDBText8", 1, "9876543210987654321098"},       // 22 of 133 px
      {"QRDBText4", 1, "红利再投资"},                   // 5 of 69 px
      {"QRDBText6", 0, "199095.01"},
      // transactions: name 76 px, type 88 px, agency 75 px centred; amounts right
      {"QRDBText10", 0, "鹏华双债增强"},
      {"QRDBText16", 0, "中国工商银行"},
      {"QRDBText11", 1, "定期定额申购转"},
      {"QRDBText14", 1, "1234567890.1"},                // 12 of 73 px
      {"QRDBText12", 1, "123456789012345678"},          // 18 of 108 px
      {"QRDBText13", 1, "98765432109876543"},           // 17 of 103 px
      {"QRDBText15", 1, "1234567890.1"},
      {"QRDBText16", 1, "ABC"},
      {"QRDBText10", 2, "易方达消费行"},
  };
  // clang-format on
  for (const CellCase& c : cases) {
    const Item& cell = statement.Named(c.name, c.row);
    const std::vector<Word> words = statement.WordsIn(cell);
    EXPECT_EQ(Joined(words), c.drawn) << c.name << " row " << c.row;
  }
  // What a cell does not show is not in the PDF's text either.
  const std::string text = testing::PdfText(statement.PdfPath());
  for (const char* hidden : {"混合C", "股份有限公司", "Securities", "行业股票型", "转换转入"}) {
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr(hidden))) << hidden;
  }
}

TEST(RenderFidelityTest, EveryDataCellsTextLiesInsideItAlignedAsDesigned) {
  RenderedStatement statement("long-names.job");
  int checked = 0;
  for (const Item& cell : statement.items) {
    if (cell.kind != "dbtext") continue;
    const std::vector<Word> words = statement.WordsIn(cell);
    ASSERT_FALSE(words.empty()) << cell.name;
    // A prefix of the value, cut at a whole character.
    std::string value = cell.text;
    std::erase(value, ' ');
    const std::string drawn = Joined(words);
    EXPECT_EQ(value.rfind(drawn, 0), 0u) << cell.name << ": " << drawn << " of " << value;

    const double left = TenthsToPoints(cell.x), right = TenthsToPoints(cell.x + cell.w);
    const double inkLeft = words.front().xMin, inkRight = words.back().xMax;
    EXPECT_GE(inkLeft, left - 0.05) << cell.name;
    EXPECT_LE(inkRight, right + 0.05) << cell.name;
    if (cell.align == "right") {
      EXPECT_NEAR(inkRight, right, 0.3) << cell.name;
    } else if (cell.align == "center") {
      EXPECT_NEAR((inkLeft + inkRight) / 2, (left + right) / 2, 0.3) << cell.name;
    } else {
      EXPECT_NEAR(inkLeft, left, 0.3) << cell.name;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 3 * 8 + 3 * 9);
}

bool IsInk(QRgb pixel) { return qGray(pixel) < 160; }

int InkCount(const QImage& image, const QRect& area) {
  int count = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) count += IsInk(image.pixel(x, y));
  }
  return count;
}

QRect PixelRect(const Item& item) {
  return QRect(QPoint(TenthsToPixels(item.x), TenthsToPixels(item.y)),
               QPoint(TenthsToPixels(item.x + item.w) - 1, TenthsToPixels(item.y + item.h) - 1));
}

// Inside each grid cell of a data row, ink only within its data cell: a text
// never reaches past its cell, on the PNG nor on the printed PDF.
TEST(RenderFidelityTest, NothingIsDrawnOutsideADataCell) {
  RenderedStatement statement("long-names.job");
  ASSERT_FALSE(statement.png.isNull());
  ASSERT_FALSE(statement.pdfRaster.isNull());
  int checked = 0;
  for (const Item& cell : statement.items) {
    if (cell.kind != "dbtext") continue;
    const Item* box = nullptr;
    for (const Item& shape : statement.items) {
      if (shape.kind == "shape" && shape.band == cell.band && shape.y < cell.y &&
          shape.x <= cell.x && shape.x + shape.w >= cell.x + cell.w && shape.y + shape.h > cell.y) {
        box = &shape;
      }
    }
    ASSERT_NE(box, nullptr) << cell.name;
    // The grid cell without its outline and the neighbouring rows' outlines
    // that overlap it by a layout pixel; the data cell grown by a pixel of
    // anti-aliasing.
    const QRect inside = PixelRect(*box).adjusted(4, 4, -4, -4);
    const QRect text = PixelRect(cell).adjusted(-1, -1, 1, 1);
    for (const QImage* image : {&statement.png, &statement.pdfRaster}) {
      const int outside = InkCount(*image, inside) - InkCount(*image, text.intersected(inside));
      EXPECT_EQ(outside, 0) << cell.name << (image == &statement.png ? " PNG" : " PDF");
    }
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

// How dark an area is: the sum of every pixel's darkness, in whole black
// pixels.
double Darkness(const QImage& image, const QRect& area) {
  double sum = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) sum += 255 - qGray(image.pixel(x, y));
  }
  return sum / 255;
}

// The printed PDF and the PNG of the same page carry the same ink, region by
// region: the two devices draw the same lines, glyphs and weights. Each
// region's ink on one may exceed the other's in that region grown by two
// pixels (a line or glyph edge falling on the other side of a region's
// border, rasterisers placing it a pixel apart) by at most 12 %; a bold label
// drawn regular on one of them differs by 20 to 30 %, a missing or moved
// character by far more.
TEST(RenderFidelityTest, PdfAndPngOfAPageCarryTheSameInkPerRegion) {
  for (const char* fixture : {"long-names.job", "two-page-statement.job"}) {
    RenderedStatement statement(fixture);
    const QImage& png = statement.png;
    const QImage& pdf = statement.pdfRaster;
    // poppler rounds the page's pixel size its own way: a pixel more or less.
    ASSERT_LE(std::abs(png.width() - pdf.width()), 1) << fixture;
    ASSERT_LE(std::abs(png.height() - pdf.height()), 1) << fixture;
    const int width = std::min(png.width(), pdf.width());
    const int height = std::min(png.height(), pdf.height());
    constexpr int kRegion = 60;  // pixels: about 10 mm
    int regions = 0;
    for (int y = 0; y + kRegion <= height; y += kRegion) {
      for (int x = 0; x + kRegion <= width; x += kRegion) {
        const QRect region(x, y, kRegion, kRegion);
        const QRect grown = region.adjusted(-2, -2, 2, 2);
        const double onPng = Darkness(png, region), onPdf = Darkness(pdf, region);
        const double nearPng = Darkness(png, grown), nearPdf = Darkness(pdf, grown);
        EXPECT_LE(onPng - nearPdf, 0.12 * (nearPdf + 20))
            << fixture << " region at " << x << "," << y << ": PNG " << onPng << ", PDF "
            << nearPdf;
        EXPECT_LE(onPdf - nearPng, 0.12 * (nearPng + 20))
            << fixture << " region at " << x << "," << y << ": PDF " << onPdf << ", PNG "
            << nearPng;
        regions += onPng > 10 ? 1 : 0;
      }
    }
    EXPECT_GT(regions, 50) << fixture;
  }
}

}  // namespace
}  // namespace billprint
