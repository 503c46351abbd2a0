// SPDX-License-Identifier: Apache-2.0
// billprint-render --pdf --seal-image: the seal's picture (a red disc on a
// transparent ground) drawn where --seal-at or the layout places it, on the
// first page or on all, as one image object with its soft mask however many
// pages show it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <regex>

#include "tests/support/command_output.h"

namespace billprint {
namespace {

using testing::CommandResult;
using ::testing::HasSubstr;
using testing::TempFolder;

const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kFixtures = BILLPRINT_OUTPUT_FIXTURES;
constexpr int kDpi = 50;

// Page number's picture at kDpi.
QImage PageImage(const std::string& pdf, int page, const TempFolder& folder) {
  const std::string prefix = folder.File("page" + std::to_string(page));
  const CommandResult run = testing::RunCommand(
      "pdftoppm", {"-r", std::to_string(kDpi), "-png", "-singlefile", "-f", std::to_string(page),
                   "-l", std::to_string(page), pdf, prefix});
  EXPECT_EQ(run.status, 0) << run.err;
  return QImage(QString::fromStdString(prefix + ".png"));
}

// Whether the pixel at x, y millimetres from the top-left corner is the
// seal's red.
bool RedAt(const QImage& image, double xMm, double yMm) {
  const QColor colour =
      image.pixelColor(static_cast<int>(xMm / 25.4 * kDpi), static_cast<int>(yMm / 25.4 * kDpi));
  return colour.red() > 180 && colour.green() < 90 && colour.blue() < 90;
}

// The image objects of a file.
int ImageObjects(const std::string& pdf, const TempFolder& folder) {
  const std::string qdf = folder.File("qdf.pdf");
  EXPECT_EQ(testing::RunCommand("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf}).status, 0);
  const std::string text = testing::ReadFile(qdf);
  const std::regex image("/Subtype /Image");
  return static_cast<int>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), image), std::sregex_iterator()));
}

TEST(SealImage, DrawnAtItsPlaceOnEveryPageAsOneImage) {
  TempFolder folder;
  const std::string pdf = folder.File("a.pdf");
  const CommandResult run = testing::RunCommand(
      kRender, {"--pdf", pdf, "--seal-image", kFixtures + "/seal.png", "--seal-at", "150,20,40",
                "--seal-pages", "all", kFixtures + "/two-page-statement.job"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("draws the seal's picture only"));
  ASSERT_GE(testing::PdfPageCount(pdf), 2);
  for (const int page : {1, 2}) {
    const QImage image = PageImage(pdf, page, folder);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(RedAt(image, 170, 40)) << page;   // the disc's centre
    EXPECT_FALSE(RedAt(image, 151, 21)) << page;  // its transparent corner
    EXPECT_FALSE(RedAt(image, 100, 40)) << page;  // beside it
  }
  // The picture and its soft mask, once for the file.
  EXPECT_EQ(ImageObjects(pdf, folder), 2);
}

TEST(SealImage, TheLayoutPlacesItNearThePrintDateOnTheFirstPageOnly) {
  TempFolder folder;
  const std::string pdf = folder.File("a.pdf");
  const std::string plain = folder.File("plain.pdf");
  const std::string job = kFixtures + "/two-page-statement.job";
  ASSERT_EQ(
      testing::RunCommand(kRender, {"--pdf", pdf, "--seal-image", kFixtures + "/seal.png", job})
          .status,
      0);
  ASSERT_EQ(testing::RunCommand(kRender, {"--pdf", plain, job}).status, 0);
  // The page's pixels that differ from the unsealed page's: red ones, all
  // in the first page's upper part, on the right, where the print date is.
  const QImage sealed = PageImage(pdf, 1, folder);
  TempFolder other;
  const QImage unsealed = PageImage(plain, 1, other);
  int red = 0;
  for (int y = 0; y < sealed.height(); ++y) {
    for (int x = 0; x < sealed.width(); ++x) {
      if (sealed.pixel(x, y) == unsealed.pixel(x, y)) continue;
      if (!RedAt(sealed, x * 25.4 / kDpi, y * 25.4 / kDpi)) continue;
      ++red;
      EXPECT_GT(x * 25.4 / kDpi, 105.0);
      EXPECT_LT(y * 25.4 / kDpi, 120.0);
    }
  }
  EXPECT_GT(red, 200);
  EXPECT_EQ(PageImage(pdf, 2, folder), PageImage(plain, 2, other));
  EXPECT_EQ(ImageObjects(pdf, folder), 2);
}

}  // namespace
}  // namespace billprint
