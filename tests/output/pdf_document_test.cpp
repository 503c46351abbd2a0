// SPDX-License-Identifier: Apache-2.0
// The PDF files billprint-render writes, checked with the tools that read
// them: qpdf's structural check, poppler's font list, text and rasteriser
// (which must read the embedded font without a warning), and the text of
// every example statement against the text its PDF has always carried.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/command_output.h"

namespace billprint {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using testing::CommandResult;
using testing::ReadFile;
using testing::RunCommand;
using testing::TempFolder;

const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kSource = BILLPRINT_SOURCE_DIR;

struct Statement {
  const char* name;
  const char* job;  // from the source tree
};

class PdfOfStatement : public ::testing::TestWithParam<Statement> {};

TEST_P(PdfOfStatement, IsSoundEmbedsASubsetWithUnicodeAndCarriesItsText) {
  const Statement statement = GetParam();
  TempFolder folder;
  const std::string pdf = folder.File("statement.pdf");
  const CommandResult render =
      RunCommand(kRender, {"--date", "20261215", "--pdf", pdf, kSource + "/" + statement.job});
  ASSERT_EQ(render.status, 0) << render.err;

  const CommandResult check = RunCommand("qpdf", {"--check", pdf});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_THAT(check.out, HasSubstr("No syntax or stream encoding errors"));

  // One font: a subset (ABCDEF+ prefix), embedded, with a Unicode map.
  const CommandResult fonts = RunCommand("pdffonts", {pdf});
  EXPECT_EQ(fonts.err, "");
  EXPECT_THAT(fonts.out, ContainsRegex("\n[A-Z]{6}\\+UMingCN +CID TrueType +Identity-H +yes +yes "
                                       "+yes +[0-9]+ +0\n$"));

  // The text as it has always been extracted, and the font read without a
  // word from poppler.
  const CommandResult text = RunCommand("pdftotext", {pdf, "-"});
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out,
            ReadFile(kSource + "/tests/output/fixtures/pdf-text/" + statement.name + ".txt"));
  const CommandResult raster =
      RunCommand("pdftoppm", {"-r", "50", "-png", pdf, folder.File("page")});
  EXPECT_EQ(raster.status, 0);
  EXPECT_EQ(raster.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PdfOfStatement,
    ::testing::Values(Statement{"fund-account", "examples/fund-account.job"},
                      Statement{"fund-transaction", "examples/fund-transaction.job"},
                      Statement{"preprinted-form", "examples/preprinted-form.job"},
                      Statement{"long-names", "tests/output/fixtures/long-names.job"}),
    [](const ::testing::TestParamInfo<Statement>& row) {
      return std::regex_replace(row.param.name, std::regex("-"), "_");
    });

TEST(PdfDocumentTest, InfoNamesTitleProducerAndDateAndTheTrailerAnId) {
  TempFolder folder;
  const std::string pdf = folder.File("statement.pdf");
  ASSERT_EQ(RunCommand(kRender, {"--pdf", pdf, kSource + "/examples/fund-account.job"}).status, 0);
  const std::string info = testing::PdfInfo(pdf);
  EXPECT_THAT(info, HasSubstr("Title:           开放式基金 对账单"));
  EXPECT_THAT(info, HasSubstr("Producer:        billprint " BILLPRINT_VERSION));
  EXPECT_THAT(info, ContainsRegex("CreationDate: +[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} "));
  EXPECT_THAT(info, ContainsRegex("Page size: +595[.0-9]* x 841[.0-9]* pts \\(A4\\)"));
  const CommandResult trailer = RunCommand("qpdf", {"--show-object=trailer", pdf});
  EXPECT_THAT(trailer.out, ContainsRegex("/ID \\[ <[0-9a-f]{32}> <[0-9a-f]{32}> \\]"));
}

}  // namespace
}  // namespace billprint
