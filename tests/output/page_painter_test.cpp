// SPDX-License-Identifier: Apache-2.0
// PaintPage on an image at 254 dpi, where one pixel is one tenth of a millimetre.
#include "output/paint/page_painter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"

namespace billprint {
namespace {

QImage PaintedSheet(const Page& page) {
  QImage image(2100, 2970, QImage::Format_RGB32);
  const int dotsPerMeter = 10000;  // 254 dpi
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintPage(page, painter);
  return image;
}

DrawItem Text(ItemKind kind, int x, int y, int w, int h, std::string_view utf8,
              Align align = Align::Left) {
  DrawItem item;
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.text = Utf8ToGbk(utf8);
  item.align = align;
  return item;
}

DrawItem Shape(int x, int y, int w, int h, Fill fill = Fill::White) {
  DrawItem item;
  item.kind = ItemKind::Shape;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.fill = fill;
  return item;
}

bool IsInk(QRgb pixel) { return qGray(pixel) < 160; }

// The bounding box of dark pixels inside area; empty when there are none.
QRect InkBox(const QImage& image, const QRect& area) {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (IsInk(image.pixel(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int InkCount(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += IsInk(image.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

TEST(PaintPageTest, ShapeIsFilledAndOutlinedOneDevicePixelWide) {
  Page page;
  page.items = {Shape(100, 100, 400, 200, Fill::Grey), Shape(600, 100, 400, 200)};
  const QImage image = PaintedSheet(page);
  // Grey shape: the button-face grey inside, black at its edges.
  EXPECT_EQ(QColor(image.pixel(300, 200)), QColor(0xD4, 0xD0, 0xC8));
  EXPECT_TRUE(IsInk(image.pixel(100, 200)));
  EXPECT_TRUE(IsInk(image.pixel(300, 100)));
  EXPECT_FALSE(IsInk(image.pixel(99, 200)));
  EXPECT_FALSE(IsInk(image.pixel(102, 200)));  // one pixel, not a thick pen
  // White shape: white inside, black outline on all four sides.
  EXPECT_EQ(QColor(image.pixel(800, 200)), QColor(Qt::white));
  for (const QPoint edge :
       {QPoint(600, 200), QPoint(1000, 200), QPoint(800, 100), QPoint(800, 300)}) {
    EXPECT_TRUE(IsInk(image.pixel(edge))) << edge.x() << "," << edge.y();
  }
}

TEST(PaintPageTest, LabelsAreOpaqueOverWhatLiesBeneath) {
  Page page;
  DrawItem grey = Text(ItemKind::Label, 150, 150, 300, 40, "");
  grey.fill = Fill::Grey;
  page.items = {Shape(100, 100, 800, 200), grey,
                // A white label over the shape's left edge hides that part of it.
                Text(ItemKind::DbText, 80, 250, 100, 40, "")};
  const QImage image = PaintedSheet(page);
  EXPECT_EQ(QColor(image.pixel(300, 170)), QColor(0xD4, 0xD0, 0xC8));
  EXPECT_FALSE(IsInk(image.pixel(100, 270)));
  EXPECT_TRUE(IsInk(image.pixel(100, 200)));
}

struct AlignCase {
  Align align;
  int expectedLeft;   // -1: not checked
  int expectedRight;  // -1: not checked
};

class TextAlignmentTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignmentTest, TextSitsAtTheTopOfItsRectangleAlignedAsGiven) {
  const AlignCase c = GetParam();
  Page page;
  page.items = {Text(ItemKind::DbText, 400, 500, 1000, 100, "12345", c.align)};
  const QImage image = PaintedSheet(page);
  const QRect ink = InkBox(image, QRect(300, 400, 1200, 300));
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.top(), 500);
  EXPECT_LE(ink.top(), 515);  // the text's top at the rectangle's top, not centred
  EXPECT_LE(ink.bottom(), 545);
  if (c.expectedLeft >= 0) {
    EXPECT_NEAR(ink.left(), c.expectedLeft, 8);
  }
  if (c.expectedRight >= 0) {
    EXPECT_NEAR(ink.right(), c.expectedRight, 8);
  }
  if (c.align == Align::Center) {
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 900, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignmentTest,
                         ::testing::Values(AlignCase{Align::Left, 400, -1},
                                           AlignCase{Align::Right, -1, 1400},
                                           AlignCase{Align::Center, -1, -1}));

// Ten characters at 10 pt need about 353 tenths; a cell 150 wide holds four
// of them (141 tenths), one line high. The whole characters that fit print,
// aligned as designed, and nothing reaches outside the cell.
class WrappedTextTest : public ::testing::TestWithParam<Align> {};

TEST_P(WrappedTextTest, TextWiderThanItsCellShowsTheWholeCharactersThatFitAligned) {
  const Align align = GetParam();
  Page page;
  page.items = {Text(ItemKind::DbText, 500, 500, 150, 40, "一二三四五六七八九十", align)};
  const QImage image = PaintedSheet(page);
  const QRect ink = InkBox(image, QRect(0, 400, 2100, 300));
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.left(), 500);
  EXPECT_LE(ink.right(), 650);
  EXPECT_LE(ink.bottom(), 545);  // the second line does not fit below the first
  const double em = 254.0 * 10 / 72.0;
  EXPECT_GT(ink.width(), 3.5 * em);  // four characters, not three
  EXPECT_LT(ink.width(), 4 * em);
  const double spare = 150 - 4 * em;
  switch (align) {
    case Align::Left:
      EXPECT_NEAR(ink.left(), 500, 5);
      break;
    case Align::Center:
      EXPECT_NEAR(ink.left() - 500, spare / 2, 5);
      break;
    case Align::Right:
      EXPECT_NEAR(ink.left() - 500, spare, 5);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, WrappedTextTest,
                         ::testing::Values(Align::Left, Align::Center, Align::Right));

TEST(PaintPageTest, CellShowsTheWholeLinesItsHeightHolds) {
  // Room for two lines of 10 pt but not for a third: "一二三四" and
  // "五六七八" print one under the other, "九十" not at all.
  Page page;
  page.items = {Text(ItemKind::DbText, 500, 500, 150, 100, "一二三四五六七八九十")};
  const QImage image = PaintedSheet(page);
  const QRect ink = InkBox(image, QRect(0, 400, 2100, 400));
  ASSERT_FALSE(ink.isNull());
  EXPECT_LE(ink.bottom(), 600);
  EXPECT_GT(ink.bottom(), 560);  // a second line
  EXPECT_EQ(InkCount(image, QRect(500, 600, 150, 100)), 0);
}

TEST(PaintPageTest, AutoSizeLabelPrintsItsTextWholeOnOneLine) {
  // The label's width is the width model's; the text is never wrapped or cut.
  Page page;
  DrawItem label = Text(ItemKind::Label, 500, 500, 100, 40, "一二三四五六七八九十");
  label.autoSize = true;
  page.items = {label};
  const QImage image = PaintedSheet(page);
  const QRect ink = InkBox(image, QRect(0, 400, 2100, 300));
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.right(), 500 + 9 * 35);
  EXPECT_LE(ink.bottom(), 545);
}

TEST(PaintPageTest, FontSizeIsExactInPoints) {
  // "口" is drawn nearly a full em wide: ten of them at 10 pt span about
  // 10 x 35.3 tenths, at 20 pt twice that.
  for (const int size : {10, 20}) {
    Page page;
    DrawItem item = Text(ItemKind::Label, 100, 100, 1900, 200, "口口口口口口口口口口");
    item.size = size;
    page.items = {item};
    const QImage image = PaintedSheet(page);
    const QRect ink = InkBox(image, QRect(0, 50, 2100, 300));
    ASSERT_FALSE(ink.isNull());
    const double em = 254.0 * size / 72.0;
    EXPECT_NEAR(ink.width(), 10 * em, em) << size << " pt";
    EXPECT_GT(ink.width(), 9 * em) << size << " pt";
  }
}

TEST(PaintPageTest, BoldDrawsHeavierStrokes) {
  Page page;
  DrawItem regular = Text(ItemKind::Label, 100, 100, 800, 60, "开放式基金 对账单");
  DrawItem bold = regular;
  bold.y = 300;
  bold.bold = true;
  page.items = {regular, bold};
  const QImage image = PaintedSheet(page);
  EXPECT_GT(InkCount(image, QRect(100, 300, 800, 60)),
            InkCount(image, QRect(100, 100, 800, 60)) * 13 / 10);
}

TEST(PaintPageTest, ItemsPartlyOrWhollyOffTheSheetAreDrawnWhereTheyFall) {
  Page page;
  page.items = {Shape(-100, 1000, 300, 100),  // its right part shows
                Shape(2200, 1000, 100, 100),  // wholly off the sheet
                Text(ItemKind::Label, -5000, -5000, 10, 10, "不可见")};
  const QImage image = PaintedSheet(page);
  EXPECT_TRUE(IsInk(image.pixel(200, 1050)));
  EXPECT_TRUE(IsInk(image.pixel(100, 1000)));
  // All the ink on the sheet is the part of the first shape that falls on it:
  // the other shape and the label leave no trace anywhere.
  const int onSheetPart = InkCount(image, QRect(0, 995, 206, 111));
  EXPECT_GT(onSheetPart, 0);
  EXPECT_EQ(InkCount(image, image.rect()), onSheetPart);
  EXPECT_EQ(InkBox(image, image.rect()), QRect(0, 1000, 201, 101));
}

TEST(PaintPageTest, TextThatIsNotGbkStillPaints) {
  Page page;
  DrawItem item = Text(ItemKind::DbText, 100, 100, 800, 60, "");
  item.text = std::string("ab\x81", 3) + "\xFF\xFF" + "cd";
  page.items = {item};
  const QImage image = PaintedSheet(page);
  EXPECT_GT(InkCount(image, QRect(100, 100, 800, 60)), 0);
}

TEST(PaintPageTest, PainterThatIsNotActiveIsAnError) {
  QPainter painter;
  EXPECT_THROW(PaintPage(Page{}, painter), BillprintError);
}

TEST(PaintPageTest, ScalesToTheDeviceResolution) {
  Page page;
  page.items = {Shape(1000, 1000, 500, 500)};
  QImage image(827, 1169, QImage::Format_RGB32);  // A4 at 100 dpi
  image.setDotsPerMeterX(3937);
  image.setDotsPerMeterY(3937);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintPage(page, painter);
  }
  // 1000 tenths at 100 dpi: 393.7 pixels.
  const QRect ink = InkBox(image, image.rect());
  EXPECT_NEAR(ink.left(), 394, 1);
  EXPECT_NEAR(ink.right(), 591, 1);
}

}  // namespace
}  // namespace billprint
