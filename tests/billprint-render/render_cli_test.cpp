// SPDX-License-Identifier: Apache-2.0
// billprint-render run as a program over real GBK job files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <regex>

#include "tests/support/command_output.h"

namespace billprint {
namespace {

using testing::CommandResult;
using testing::FileExists;
using ::testing::HasSubstr;
using testing::PdfPageCount;
using testing::PdfText;
using testing::ReadFile;
using testing::TempFolder;

// Both paths are macros that must be defined when the test is compiled.
const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kFixtures = BILLPRINT_OUTPUT_FIXTURES;

// Qt's offscreen platform draws without a display, so the tests can run on a machine that has
// none.
CommandResult Render(const std::vector<std::string>& args) {
  return testing::RunCommand(kRender, args, {"QT_QPA_PLATFORM=offscreen"});
}

std::string Fixture(const std::string& name) { return kFixtures + "/" + name; }

// The "text" values of the labels and page numbers of a JSON page list, in
// order (enough for these checks). Data cells print what of their values
// fits them (render_fidelity_test.cpp).
std::vector<std::string> JsonLabelTexts(const std::string& json) {
  // Returns the text as it stands in the JSON, escapes not decoded; a caller has to allow for
  // backslashes.
  std::vector<std::string> texts;
  // [^{}]* keeps a match inside one JSON object, so a kind is not paired with the text of the next
  // item. The last group steps over escaped quotes instead of ending at them. The raw string needs
  // its "re" mark because the pattern itself contains )" after sysdata. Being static, the
  // expression is compiled once.
  static const std::regex text(
      R"re("kind": "(label|sysdata)", [^{}]*"text": "((?:[^"\\]|\\.)*)")re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), text); it != std::sregex_iterator();
       ++it) {
    // Group 1 is the kind, group 2 the text.
    texts.push_back((*it)[2]);
  }
  return texts;
}

TEST(RenderCliTest, WritesPdfPngAndJsonOfTheSameRunAndKeepsTheJobFile) {
  TempFolder folder;
  const std::string job = Fixture("small-statement.job");
  // One run makes the three outputs, so the comparisons below are between results of the same job
  // and date. The PNG prefix "s" becomes s-1.png for the first page.
  const CommandResult run =
      Render({"--date", "20240105", "--pdf", folder.File("s.pdf"), "--png", folder.File("s"),
              "--dpi", "72", "--json", folder.File("s.json"), job});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(FileExists(job));

  // The full list is compared, so a leftover file would fail the test too.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"s-1.png", "s.json", "s.pdf"}));
  EXPECT_EQ(PdfPageCount(folder.File("s.pdf")), 1);
  const std::string json = ReadFile(folder.File("s.json"));
  EXPECT_THAT(json, HasSubstr("\"title\": \"开放式基金 对账单\""));
  EXPECT_THAT(json, HasSubstr("2024-01-05"));  // the print date given

  // Every label of the page list is in the PDF's text.
  std::string pdfText = PdfText(folder.File("s.pdf"));
  // Text taken from a PDF can have spaces where the label has none, or lack them, so they are
  // dropped on both sides before comparing.
  std::erase(pdfText, ' ');
  int checked = 0;
  for (std::string text : JsonLabelTexts(json)) {
    std::erase(text, ' ');
    // An empty text would match anything, and one with a backslash is still JSON-escaped and would
    // not match the PDF.
    if (text.empty() || text.find('\\') != std::string::npos) continue;
    EXPECT_THAT(pdfText, HasSubstr(text));
    ++checked;
  }
  // Guards the loop: if the expression stopped matching the JSON, no label would be checked and
  // the test would pass without this.
  EXPECT_GT(checked, 20);
  // QImage is null when the file cannot be read or decoded as an image.
  EXPECT_FALSE(QImage(QString::fromStdString(folder.File("s-1.png"))).isNull());
}

TEST(RenderCliTest, JsonOnStandardOutput) {
  const CommandResult run = Render({"--json", "-", Fixture("two-page-statement.job")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"number\": 2"));
  EXPECT_THAT(run.out, HasSubstr("交易清单"));
}

// Calls RunCommand directly because Render() would set the offscreen platform.
TEST(RenderCliTest, JsonAloneNeedsNoWindowSystem) {
  // A platform that does not exist would end the program if Qt's GUI started.
  const CommandResult run =
      testing::RunCommand(kRender, {"--json", "-", Fixture("small-statement.job")},
                          {"QT_QPA_PLATFORM=no-such-platform"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"pages\""));
}

TEST(RenderCliTest, DelimiterAndQuoteOfTheJob) {
  TempFolder folder;
  const std::string job = Fixture("pipe-quote-statement.job");
  const CommandResult right =
      Render({"--delimiter", "|", "--quote", "'", "--json", folder.File("right.json"), job});
  ASSERT_EQ(right.status, 0) << right.err;
  // Reading the job with the default delimiter and quote is no error: the run succeeds and the
  // fields come out wrong.
  const CommandResult wrong = Render({"--json", folder.File("wrong.json"), job});
  ASSERT_EQ(wrong.status, 0) << wrong.err;
  // The investor's name (field 4) shows only when the fields are split right.
  EXPECT_THAT(ReadFile(folder.File("right.json")), HasSubstr("邵斌彬"));
  // Looks for the name as a whole value, quotes included, because it may still stand inside a
  // longer text that was not split.
  EXPECT_THAT(ReadFile(folder.File("wrong.json")),
              ::testing::Not(HasSubstr("\"text\": \"邵斌彬\"")));
}

// Status 3 is a job that names no layout, apart from 1 for a failed job and 2 for bad usage.
TEST(RenderCliTest, LineZeroNamingNoLayoutWritesNothing) {
  TempFolder folder;
  const CommandResult run = Render(
      {"--pdf", folder.File("n.pdf"), "--json", folder.File("n.json"), Fixture("no-layout.job")});
  EXPECT_EQ(run.status, 3);
  EXPECT_THAT(run.err, HasSubstr("names no layout"));
  EXPECT_TRUE(folder.Names().empty());
}

// A UTF-8 byte order mark before line 0 is said in its own words.
TEST(RenderCliTest, ByteOrderMarkBeforeLineZeroIsNamed) {
  TempFolder folder;
  const std::string job = folder.File("bom.job");
  // The literal is in two parts because a hex escape takes as many hex digits as follow: "\xBF1"
  // would be read as one escape. The stream is a temporary, closed at the end of the statement, so
  // the file is complete before the program reads it.
  std::ofstream(job, std::ios::binary) << "\xEF\xBB\xBF"
                                          "1\r\n0\r\n";
  const CommandResult run = Render({"--json", folder.File("n.json"), job});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "billprint-render: " + job +
                         ": line 0 begins with a byte order mark (job files are GBK text without "
                         R"(one), so it names no layout ("0", "1" or "2"); nothing written)"
                         "\n");
  // The job file is the one the test wrote; no JSON has joined it.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"bom.job"});
}

TEST(RenderCliTest, JobFailureIsOneLineOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  TempFolder folder;
  const std::string missing = folder.File("missing.job");
  // Each message is the beginning of the expected line. For too-many-fields.job just the program's
  // name is fixed, and the wording after it is left open.
  const std::vector<Case> cases = {
      // The system's reason follows the launcher's message.
      {{"--json", folder.File("m.json"), missing},
       "billprint-render: Cannot open file " + missing + ": No such file or directory\n"},
      {{"--json", folder.File("d.json"), folder.Path()},
       "billprint-render: Cannot open file " + folder.Path() + ": Is a directory\n"},
      {{"--pdf", folder.File("x.pdf"), Fixture("too-many-fields.job")}, "billprint-render: "},
      {{"--pdf", folder.File("no/such/folder.pdf"), Fixture("small-statement.job")},
       "billprint-render: Cannot write PDF file " + folder.File("no/such/folder.pdf")},
      {{"--json", folder.File("no/such/folder.json"), Fixture("small-statement.job")},
       "billprint-render: Cannot write JSON file " + folder.File("no/such/folder.json")},
  };
  for (const Case& c : cases) {
    const CommandResult run = Render(c.args);
    EXPECT_EQ(run.status, 1) << c.message;
    // rfind with position 0 can match at the very start alone, so this is a "starts with" test.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The cases share one folder, so one look at the end covers them all.
  EXPECT_TRUE(folder.Names().empty());  // no half-written file anywhere
}

TEST(RenderCliTest, BadUsageIsOneLineThatPointsToHelpAndExitsWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The test creates no x.job. Status 2 therefore also shows that the options are judged before
  // the job file is opened, which would give status 1. "15x" must be refused, not read as 15, and
  // --date by itself does not count as an output.
  const std::vector<Case> cases = {
      {{}, "no job file given"},
      {{"--delimiter", "ab", "x.job"}, "--delimiter takes one character"},
      {{"--png", "p", "--dpi", "15x", "x.job"}, "--dpi takes a whole number"},
      {{"--frobnicate", "x.job"}, "unknown option --frobnicate"},
      // A job without an output would write nothing: the message names the outputs.
      {{"x.job"}, "nothing to write: give --pdf FILE, --png PREFIX or --json FILE|-"},
      {{"--date", "20240101", "x.job"}, "nothing to write"},
  };
  for (const Case& c : cases) {
    const CommandResult run = Render(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err.rfind("billprint-render: " + c.message, 0), 0u) << run.err;
    EXPECT_THAT(run.err, HasSubstr("; see --help\n"));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

// Help that was asked for goes to standard output with status 0, unlike the usage errors above.
TEST(RenderCliTest, HelpNamesEveryOptionWithItsArgument) {
  const CommandResult run = Render({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.err.empty()) << run.err;
  for (const char* option :
       {"--delimiter C", "--quote C", "--date YYYYMMDD", "--pdf FILE", "--png PREFIX", "--dpi N",
        "--json FILE|-", "--help", "--version", "JOBFILE", "Exit status"}) {
    EXPECT_THAT(run.out, HasSubstr(option));
  }
}

TEST(RenderCliTest, VersionIsTheProjectsVersion) {
  const CommandResult run = Render({"--version"});
  EXPECT_EQ(run.status, 0);
  // The whole text is compared: the version follows the build's macro, but a change to the licence
  // line has to be made here too.
  EXPECT_EQ(
      run.out,
      std::string("billprint-render ") + BILLPRINT_VERSION +
          "\nLicensed under the Apache License, Version 2.0 (SPDX: Apache-2.0); no warranty.\n");
}

TEST(RenderCliTest, OutputThatWouldOverwriteTheJobFileIsRefused) {
  TempFolder folder;
  const std::string job = folder.File("job.txt");
  // Works on a copy, so the shared fixture stays intact even if the program did overwrite its job.
  testing::RunCommand("cp", {Fixture("small-statement.job"), job});
  const std::string before = ReadFile(job);
  for (const std::string option : {"--pdf", "--json"}) {
    const CommandResult run = Render({option, job, job});
    EXPECT_EQ(run.status, 2) << option;
    EXPECT_THAT(run.err, HasSubstr("would overwrite the job file"));
  }
  // Compares the bytes after both runs, since a refusal that came after opening the file for
  // writing would already have emptied it.
  EXPECT_EQ(ReadFile(job), before);
}

}  // namespace
}  // namespace billprint
