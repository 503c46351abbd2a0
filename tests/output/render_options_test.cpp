// SPDX-License-Identifier: Apache-2.0
// The command line of billprint-render.
#include "programs/billprint-render/render_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace billprint {
namespace {

using Args = std::vector<std::string>;

// Options come as "--name value" or "--name=value", and both spellings must fill the same fields.
// The "-" after "--json" starts with a dash but is still taken as that option's value.
TEST(RenderOptionsTest, ReadsEveryOptionInEitherSpelling) {
  const RenderOptions options =
      ParseRenderOptions({"--delimiter", "|", "--quote='", "--date", "20240229", "--pdf", "a.pdf",
                          "--png=p", "--dpi", "300", "--json", "-", "job.txt"});
  EXPECT_EQ(options.jobPath, "job.txt");
  EXPECT_EQ(options.delimiter, "|");
  EXPECT_EQ(options.quote, "'");
  EXPECT_EQ(options.printDate, "20240229");
  EXPECT_EQ(options.pdfPath, "a.pdf");
  EXPECT_EQ(options.pngPrefix, "p");
  EXPECT_EQ(options.pngDpi, 300);
  EXPECT_EQ(options.jsonPath, "-");
}

TEST(RenderOptionsTest, DefaultsAreTheJobFilesOwn) {
  const RenderOptions options = ParseRenderOptions({"--json", "-", "job.txt"});
  EXPECT_EQ(options.delimiter, ",");
  EXPECT_EQ(options.quote, "\"");
  EXPECT_TRUE(options.printDate.empty());
  EXPECT_EQ(options.pngDpi, 96);
  // The prefix is an optional, so "no --png given" is told apart from an empty prefix.
  EXPECT_FALSE(options.pngPrefix.has_value());
}

// After "--" an argument spelled like an option is the job path, so "--pdf" here does not ask for
// a value. A lone "-" is a job path too, even without "--".
TEST(RenderOptionsTest, DoubleDashEndsTheOptions) {
  EXPECT_EQ(ParseRenderOptions({"--json", "-", "--", "--pdf"}).jobPath, "--pdf");
  EXPECT_EQ(ParseRenderOptions({"--json", "-", "-"}).jobPath, "-");
}

// Neither list names an output or a job file, though an ordinary run is refused without them, as
// Args{} and Args{"a.job"} show below.
TEST(RenderOptionsTest, HelpAndVersionNeedNoJobFile) {
  EXPECT_TRUE(ParseRenderOptions({"--help"}).help);
  EXPECT_TRUE(ParseRenderOptions({"--version"}).version);
}

TEST(RenderOptionsTest, EachOutputAloneIsEnough) {
  EXPECT_NO_THROW(ParseRenderOptions({"--pdf", "a.pdf", "a.job"}));
  EXPECT_NO_THROW(ParseRenderOptions({"--png", "p", "a.job"}));
  EXPECT_NO_THROW(ParseRenderOptions({"--json", "a.json", "a.job"}));
}

TEST(RenderOptionsTest, AlignmentPageTakesNoJobFile) {
  const RenderOptions options = ParseRenderOptions({"--alignment-page", "--pdf", "a.pdf"});
  EXPECT_TRUE(options.alignmentPage);
  EXPECT_EQ(options.jobPath, "");
  EXPECT_FALSE(ParseRenderOptions({"--pdf", "a.pdf", "a.job"}).alignmentPage);
}

// Each parameter is one whole argument list, without a program name in front.
class BadRenderOptionsTest : public ::testing::TestWithParam<Args> {};

TEST_P(BadRenderOptionsTest, IsAUsageError) {
  EXPECT_THROW(ParseRenderOptions(GetParam()), UsageError);
}

// Several cases sit beside a value that is accepted: 20230229 is no day of 2023, while 20240229
// above is a leap day; April has no 31st; 0 and 601 dpi fail where 300 passes. "--dpi" needs
// "--png" with it, and "--alignment-page" takes neither a job file nor a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRenderOptionsTest,
    ::testing::Values(Args{}, Args{"a.job"},
                      Args{"--delimiter", "|", "--date", "20240101", "a.job"},
                      Args{"--json", "-", "a.job", "b.job"}, Args{"--pdf"},
                      Args{"--pdf", "", "a.job"}, Args{"--bogus", "a.job"}, Args{"-x", "a.job"},
                      Args{"--delimiter", "||", "a.job"}, Args{"--delimiter", "", "a.job"},
                      Args{"--quote", "\xA3", "a.job"}, Args{"--quote", "\n", "a.job"},
                      Args{"--date", "2024-01-01", "a.job"}, Args{"--date", "20230229", "a.job"},
                      Args{"--date", "20241301", "a.job"}, Args{"--date", "20240431", "a.job"},
                      Args{"--date", "2024010", "a.job"}, Args{"--png", "p", "--dpi", "0", "a.job"},
                      Args{"--png", "p", "--dpi", "601", "a.job"},
                      Args{"--png", "p", "--dpi", "15x", "a.job"}, Args{"--dpi", "150", "a.job"},
                      Args{"--alignment-page"}, Args{"--alignment-page", "--pdf", "a.pdf", "a.job"},
                      Args{"--alignment-page=1", "--pdf", "a.pdf"}));

}  // namespace
}  // namespace billprint
