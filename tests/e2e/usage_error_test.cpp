// SPDX-License-Identifier: Apache-2.0
// A command line that a program cannot use: each of the four programs says
// so in exactly one line on standard error, "PROGRAM: WHY; see --help", and
// ends with status 2, having written nothing on standard output. And what
// every program answers to -h/--help and -V/--version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "billprint_version.h"
#include "tests/support/child_process.h"

namespace billprint::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Starts the four programs as child processes and compares exit status, standard output and
// standard error with what a row of a table expects. Rows from Cases() drive the refused command
// lines, and rows from HelpCases() drive the help and version answers, so a new case is normally a
// new row and no new code. Both suites run their program with a 60-second limit and an environment
// built from paths under /nonexistent.
const std::string kExample = BILLPRINT_EXAMPLE_JOB;

// Rows in Cases() fill these fields by position, so a field added anywhere but at the end shifts
// the values of every row.
struct UsageCase {
  const char* program;  // path of the program
  const char* name;     // how it names itself
  std::vector<std::string> args;
  std::string why;  // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase; otherwise a failing case is shown as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out) {
  *out << c.name;
  // The quotes keep an empty argument visible: --quote with an empty value is shown as '--quote'
  // ''.
  for (const std::string& arg : c.args) *out << " '" << arg << "'";
}

std::vector<UsageCase> Cases() {
  const char* billprint = BILLPRINT_PROGRAM;
  const char* render = BILLPRINT_RENDER;
  const char* batch = BILLPRINT_BATCH;
  const char* check = BILLPRINT_CHECK;
  // Several rows hold a limit or an order. --help after --alignment-page is refused, not answered;
  // shard 4/4 and 0 jobs are out of range; and --json=yes is named in the message without its
  // value. The date with a line break must come back as the four characters \x0A, because a raw
  // break would make the message two lines.
  return {
      {billprint, "billprint", {"--alignment-page", "extra"}, "--alignment-page takes no further"},
      {billprint, "billprint", {"--frobnicate", kExample}, "unknown option --frobnicate"},
      {billprint, "billprint", {"--alignment-page", "--help"}, "takes no further arguments"},
      {billprint, "billprint", {}, "no job file given (billprint JOBFILE [DELIMITER-ARG"},
      {render, "billprint-render", {}, "no job file given"},
      {render, "billprint-render", {"--frobnicate", kExample}, "unknown option --frobnicate"},
      {render, "billprint-render", {"--json", "-", "--dpi"}, "--dpi needs a value"},
      {render, "billprint-render", {"--json", "-", "--date", "2026\n0101", kExample}, "\\x0A"},
      {render, "billprint-render", {"--json", "-", kExample, kExample}, "more than one job file"},
      {batch, "billprint-batch", {"--out", "/tmp", "--foo", kExample}, "unknown option --foo"},
      {batch, "billprint-batch", {kExample}, "no output folder given"},
      {batch, "billprint-batch", {"--out", "/tmp", "--jobs", "0", kExample}, "--jobs takes"},
      {batch, "billprint-batch", {"--out", "/tmp", "--shard", "4/4", kExample}, "--shard I"},
      {batch, "billprint-batch", {"--out", "/tmp", "--quote", "\r\n", kExample}, "--quote takes"},
      {check, "billprint-check", {}, "no job file given"},
      {check, "billprint-check", {"--frobnicate", kExample}, "unknown option --frobnicate"},
      {check, "billprint-check", {"--quote", "", kExample}, "--quote takes one character"},
      {check, "billprint-check", {"--json=yes", kExample}, "unknown option --json"},
      {check, "billprint-check", {"--from"}, "--from needs a value"},
      {check, "billprint-check", {"--from", "", kExample}, "--from takes a file name"},
  };
}

class ProgramUsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ProgramUsageError, IsOneLineThatPointsToHelpWithStatusTwo) {
  const UsageCase& c = GetParam();
  ProgramRun run;
  run.program = c.program;
  run.args = c.args;
  run.environment = HeadlessEnvironment("/nonexistent/cups.sock", "/nonexistent");
  run.timeLimitSeconds = 60;
  const ProgramResult result = RunProgram(run);
  // Stops here after a timeout, since the status and output of a program that was cut off say
  // nothing about its answer.
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 2) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  const std::string& err = result.standardError;
  // The colon and space matter: without them "billprint" would also match a message that begins
  // with "billprint-render".
  EXPECT_THAT(err, StartsWith(std::string(c.name) + ": ")) << err;
  EXPECT_THAT(err, HasSubstr(c.why));
  // Together with the ending checked below, a count of one means that the only line feed is the
  // last character.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  const std::string end = "; see --help\n";
  // The size is tested first because the subtraction is unsigned: for a 5-character message, 5 -
  // 13 wraps to a huge position and compare() throws std::out_of_range.
  EXPECT_TRUE(err.size() > end.size() && err.compare(err.size() - end.size(), end.size(), end) == 0)
      << err;
}

// Named by program and case number: billprint_render_2.
INSTANTIATE_TEST_SUITE_P(FourPrograms, ProgramUsageError, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<UsageCase>& test) {
                           // GoogleTest allows no hyphen in a test name, hence the underscores.
                           // The index counts from 0 over the whole table, not per program, so the
                           // first billprint-render row, fifth in the list, gets number 4, and a
                           // row inserted higher up renumbers those after it.
                           std::string name = test.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name + "_" + std::to_string(test.index);
                         });

struct HelpCase {
  const char* program;  // path of the program
  const char* name;     // how it names itself
  // Every option the program takes: each is in its help.
  std::vector<std::string> options;
};

void PrintTo(const HelpCase& c, std::ostream* out) { *out << c.name; }

std::vector<HelpCase> HelpCases() {
  // Shared by billprint-render and billprint-batch, so an option added here must appear in the
  // help of both.
  const std::vector<std::string> pdfForms = {"--pdfa", "--password-field", "--passwords",
                                             "--owner-password-file"};
  std::vector<std::string> render = {"--delimiter", "--quote", "--date", "--pdf",
                                     "--png",       "--dpi",   "--json", "--alignment-page"};
  render.insert(render.end(), pdfForms.begin(), pdfForms.end());
  std::vector<std::string> batch = {"--out",           "--jobs",  "--shard",       "--report",
                                    "--append-report", "--force", "--job-timeout", "--date",
                                    "--delimiter",     "--quote", "--check",       "--from"};
  batch.insert(batch.end(), pdfForms.begin(), pdfForms.end());
  return {
      {BILLPRINT_PROGRAM,
       "billprint",
       {"JOBFILE", "DELIMITER-ARG", "QUOTE-ARG", "--alignment-page"}},
      {BILLPRINT_RENDER, "billprint-render", render},
      {BILLPRINT_BATCH, "billprint-batch", batch},
      {BILLPRINT_CHECK, "billprint-check", {"--delimiter", "--quote", "--json", "--from"}},
  };
}

ProgramResult RunWith(const char* program, const std::vector<std::string>& args) {
  ProgramRun run;
  run.program = program;
  run.args = args;
  run.environment = HeadlessEnvironment("/nonexistent/cups.sock", "/nonexistent");
  run.timeLimitSeconds = 60;
  return RunProgram(run);
}

class ProgramHelpAndVersion : public ::testing::TestWithParam<HelpCase> {};

// -h is --help and -V is --version in every program; the help fits 80
// columns and names every option; the version has the licence under it.
TEST_P(ProgramHelpAndVersion, ShortAndLongFormsAnswerOnStandardOutput) {
  const HelpCase& c = GetParam();
  const ProgramResult help = RunWith(c.program, {"--help"});
  EXPECT_EQ(help.status, 0) << help.standardError;
  EXPECT_EQ(help.standardError, "");
  EXPECT_THAT(help.standardOutput, StartsWith(std::string("usage: ") + c.name + " "));
  EXPECT_THAT(help.standardOutput,
              HasSubstr(std::string(c.name) + " -h | --help | -V | --version\n"));
  std::size_t start = 0;
  while (start < help.standardOutput.size()) {
    const std::size_t end = help.standardOutput.find('\n', start);
    // When the last line has no line feed, end is npos; substr() then takes the rest of the text,
    // and start becomes npos, which ends the loop.
    const std::string line = help.standardOutput.substr(start, end - start);
    // This counts bytes, so a character outside ASCII would use up more than one of the 80.
    EXPECT_LE(line.size(), 80u) << line;
    start = end == std::string::npos ? end : end + 1;
  }
  // The two spaces ask for the option as an indented entry; a mention in running text after a
  // single space does not count.
  for (const std::string& option : c.options) {
    EXPECT_THAT(help.standardOutput, HasSubstr("  " + option)) << option;
  }
  // The long form has been checked in full, so equality is enough for the short one.
  const ProgramResult shortHelp = RunWith(c.program, {"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.standardOutput, help.standardOutput);

  const ProgramResult version = RunWith(c.program, {"--version"});
  EXPECT_EQ(version.status, 0) << version.standardError;
  EXPECT_EQ(version.standardError, "");
  EXPECT_EQ(version.standardOutput, std::string(c.name) + " " + BILLPRINT_VERSION +
                                        "\nLicensed under the Apache License, Version 2.0 (SPDX: "
                                        "Apache-2.0); no warranty.\n");
  const ProgramResult shortVersion = RunWith(c.program, {"-V"});
  EXPECT_EQ(shortVersion.status, 0);
  EXPECT_EQ(shortVersion.standardOutput, version.standardOutput);
}

INSTANTIATE_TEST_SUITE_P(FourPrograms, ProgramHelpAndVersion, ::testing::ValuesIn(HelpCases()),
                         [](const ::testing::TestParamInfo<HelpCase>& test) {
                           // There is one row per program, so the name alone is unique and needs
                           // no index.
                           std::string name = test.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace billprint::testing
