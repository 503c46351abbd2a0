// SPDX-License-Identifier: Apache-2.0
// The command line of billprint-render.
#include "render/render_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace billprint {
namespace {

using Args = std::vector<std::string>;

// Feeds argument lists to ParseRenderOptions and checks either the fields of the returned
// RenderOptions or the UsageError it throws. Accepted command lines are spelled out test by test;
// rejected ones run through two parameterized suites, the first checking just the exception type,
// the second also a fragment of its message. No test creates the files it names, so parsing has to
// succeed without them.
TEST(RenderOptionsTest, ReadsEveryOptionInEitherSpelling) {
  // A value may be the next argument or follow an equals sign, so --quote=' gives the single
  // character '. The dash after --json is that option's value, which leaves job.txt as the one
  // positional argument.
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
  // An output has to be named even to see the defaults, since a job file alone is a usage error.
  const RenderOptions options = ParseRenderOptions({"--json", "-", "job.txt"});
  EXPECT_EQ(options.delimiter, ",");
  EXPECT_EQ(options.quote, "\"");
  EXPECT_TRUE(options.printDate.empty());
  EXPECT_EQ(options.pngDpi, 96);
  EXPECT_FALSE(options.pngPrefix.has_value());
}

TEST(RenderOptionsTest, DoubleDashEndsTheOptions) {
  // After the separator --pdf is a plain argument; without it, --pdf would be an option lacking
  // its value, which is refused.
  EXPECT_EQ(ParseRenderOptions({"--json", "-", "--", "--pdf"}).jobPath, "--pdf");
  // The first dash is the value of --json, the second is positional, so a lone dash can be a job
  // path.
  EXPECT_EQ(ParseRenderOptions({"--json", "-", "-"}).jobPath, "-");
}

TEST(RenderOptionsTest, HelpAndVersionNeedNoJobFile) {
  // An empty list is refused, yet either flag alone passes with neither a job file nor an output.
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

class BadRenderOptionsTest : public ::testing::TestWithParam<Args> {};

TEST_P(BadRenderOptionsTest, IsAUsageError) {
  EXPECT_THROW(ParseRenderOptions(GetParam()), UsageError);
}

// The --dpi cases with --png carry an output and a job file, so the number alone is at fault: 0
// and 601 lie outside the range and 15x has a trailing letter. --alignment-page is a bare flag: it
// refuses a value as well as a job file, and still needs an output.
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

TEST(RenderOptionsTest, ReadsThePdfFormOptions) {
  const RenderOptions encrypted = ParseRenderOptions(
      {"--pdf", "a.pdf", "--password-field", "3", "--owner-password-file=owner", "a.job"});
  EXPECT_EQ(encrypted.pdfForm.passwordField, 3);
  EXPECT_EQ(encrypted.pdfForm.ownerPasswordPath, "owner");
  EXPECT_TRUE(encrypted.pdfForm.Encrypts());
  const RenderOptions fromFile =
      ParseRenderOptions({"--pdf", "a.pdf", "--passwords", "pw.tsv", "a.job"});
  EXPECT_EQ(fromFile.pdfForm.passwordsPath, "pw.tsv");
  EXPECT_TRUE(fromFile.pdfForm.Encrypts());
  const RenderOptions archival = ParseRenderOptions({"--pdf", "a.pdf", "--pdfa", "a.job"});
  EXPECT_TRUE(archival.pdfForm.pdfa);
  // PDF/A by itself must not count as encrypting, because the two together are refused in the
  // cases below.
  EXPECT_FALSE(archival.pdfForm.Encrypts());
}

// A PDF form that cannot be written, and the message that says why.
struct BadPdfForm {
  Args args;
  // A fragment to find in what(), not the whole text; it also labels the case in test listings.
  const char* message;
};

void PrintTo(const BadPdfForm& c, std::ostream* out) { *out << c.message; }

class BadPdfFormOptionsTest : public ::testing::TestWithParam<BadPdfForm> {};

TEST_P(BadPdfFormOptionsTest, IsAUsageErrorSayingWhy) {
  // The message has to be read, which EXPECT_THROW does not allow. An exception of another type is
  // not caught here and fails the test through googletest.
  try {
    ParseRenderOptions(GetParam().args);
    ADD_FAILURE() << "no usage error";
  } catch (const UsageError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().message));
  }
}

// Each list names an output, and each but the alignment page a job file, so neither can be what
// the error complains of. PDF/A is paired with each of the three encryption options in turn, and a
// field number that is too low gives the same message as one that is no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPdfFormOptionsTest,
    ::testing::Values(
        BadPdfForm{{"--pdf", "a.pdf", "--pdfa", "--password-field", "3", "a.job"},
                   "PDF/A forbids encryption"},
        BadPdfForm{{"--pdf", "a.pdf", "--pdfa", "--passwords", "pw", "a.job"},
                   "PDF/A forbids encryption"},
        BadPdfForm{{"--pdf", "a.pdf", "--pdfa", "--owner-password-file", "o", "a.job"},
                   "PDF/A forbids encryption"},
        BadPdfForm{{"--pdf", "a.pdf", "--password-field", "3", "--passwords", "pw", "a.job"},
                   "not both"},
        BadPdfForm{{"--pdf", "a.pdf", "--owner-password-file", "o", "a.job"},
                   "needs --password-field or --passwords"},
        BadPdfForm{{"--pdf", "a.pdf", "--password-field", "1", "a.job"}, "from 2 to"},
        BadPdfForm{{"--pdf", "a.pdf", "--password-field", "x", "a.job"}, "from 2 to"},
        BadPdfForm{{"--pdf", "a.pdf", "--passwords", "", "a.job"}, "takes a file name"},
        BadPdfForm{{"--json", "-", "--password-field", "3", "a.job"}, "only with --pdf"},
        BadPdfForm{{"--json", "-", "--pdfa", "a.job"}, "only with --pdf"},
        BadPdfForm{{"--pdf", "a.pdf", "--png", "p", "--password-field", "3", "a.job"},
                   "unencrypted"},
        BadPdfForm{{"--pdf", "a.pdf", "--json", "-", "--passwords", "pw", "a.job"}, "unencrypted"},
        BadPdfForm{{"--alignment-page", "--pdf", "a.pdf", "--password-field", "3"},
                   "no job to take a password from"},
        // A password is never an argument.
        BadPdfForm{{"--pdf", "a.pdf", "--password", "secret", "a.job"}, "--password"}));

}  // namespace
}  // namespace billprint
