// SPDX-License-Identifier: Apache-2.0
// The job checker on job texts: each case a job and the problems it must
// report (kind and line), or none.
#include "job/job_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/gbk_codec.h"
#include "job/job_lines.h"

namespace billprint {
namespace {

// A record of n fields "v1", "v2", ... with the record type as field 1.
std::string Record(char type, int fields, char delimiter = ',', char quote = '"') {
  // Record('2', 3) gives "2","v2","v3". Each field is quoted, and no value holds a delimiter or
  // quote, so a record splits cleanly when it is checked with the characters it was built with.
  std::string line;
  for (int i = 1; i <= fields; ++i) {
    if (i > 1) line += delimiter;
    line += quote;
    line += i == 1 ? std::string(1, type) : "v" + std::to_string(i);
    line += quote;
  }
  return line;
}

std::string Job(const std::string& kind, const std::vector<std::string>& data) {
  std::string text = kind + "\r\n0\r\nreserved\r\n\r\n";
  for (const std::string& line : data) text += line + "\r\n";
  return text;
}

struct Expected {
  JobProblemKind kind;
  int line;
};

// The delimiter and quote are those handed to the checker. The job text may be written with
// others, which is what the cases named wrong_delimiter and wrong_quote do.
struct CheckCase {
  const char* name;
  std::string job;
  char delimiter;
  char quote;
  // In the order in which the checker must report them; empty for a clean job.
  std::vector<Expected> problems;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

std::vector<CheckCase> Cases() {
  // A header long enough for the layouts used here, so that a problem in a case sharing it comes
  // from the other lines.
  const std::string header = Record('1', 40);
  return {
      {"clean_fund_transaction",
       Job("1", {header, Record('2', 20), Record('3', 40)}),
       ',',
       '"',
       {}},
      {"clean_with_own_delimiter_and_quote",
       Job("2", {Record('1', 40, '|', '\''), Record('3', 18, '|', '\'')}),
       '|',
       '\'',
       {}},
      {"wrong_delimiter",
       Job("1", {Record('1', 40, '|'), Record('2', 12, '|'), Record('3', 18, '|')}),
       ',',
       '"',
       {{JobProblemKind::Split, 5},
        {JobProblemKind::MissingHeaderFields, 5},
        {JobProblemKind::Split, 6},
        {JobProblemKind::Split, 7}}},
      {"wrong_quote",
       Job("1", {header, Record('3', 18, ',', '\'')}),
       ',',
       '"',
       {{JobProblemKind::Split, 6}}},
      {"no_header",
       Job("1", {Record('2', 12), Record('3', 18)}),
       ',',
       '"',
       {{JobProblemKind::NoHeader, 1}}},
      {"record_of_41_fields",
       Job("1", {header, Record('3', 41)}),
       ',',
       '"',
       {{JobProblemKind::TooManyFields, 6}}},
      {"record_of_40_fields_is_clean", Job("1", {header, Record('2', 40)}), ',', '"', {}},
      {"value_holding_the_delimiter",
       Job("1", {header, "\"3\",\"1,000.00\",\"x\""}),
       ',',
       '"',
       {{JobProblemKind::Split, 6}}},
      // Field 31 as the final field is never shown by the fund layouts.
      {"header_ending_at_field_31",
       Job("1", {Record('1', 31)}),
       ',',
       '"',
       {{JobProblemKind::MissingHeaderFields, 5}}},
      {"header_of_32_fields_is_enough", Job("2", {Record('1', 32)}), ',', '"', {}},
      // The pre-printed form shows the final field on the labels of field 38.
      {"form_header_of_38_fields", Job("0", {Record('1', 38)}), ',', '"', {}},
      {"form_header_of_20_fields",
       Job("0", {Record('1', 20)}),
       ',',
       '"',
       {{JobProblemKind::MissingHeaderFields, 5}}},
      {"form_header_of_39_fields", Job("0", {Record('1', 39)}), ',', '"', {}},
      {"no_layout", Job("3", {header}), ',', '"', {{JobProblemKind::NoLayout, 1}}},
      {"byte_order_mark",
       Job("\xEF\xBB\xBF"
           "1",
           {header}),
       ',',
       '"',
       {{JobProblemKind::NoLayout, 1}}},
      {"byte_not_gbk",
       Job("1", {header, "\"3\",\"\x80\xFF\",\"x\""}),
       ',',
       '"',
       {{JobProblemKind::NotGbk, 6}}},
      {"line_in_utf8",
       Job("1", {header, "\"3\",\"" + std::string("易方达中小盘") + "\",\"x\""}),
       ',',
       '"',
       {{JobProblemKind::NotGbk, 6}}},
      {"gbk_text_is_clean",
       Job("1", {header, "\"3\",\"" + Utf8ToGbk("易方达中小盘") + "\",\"x\""}),
       ',',
       '"',
       {}},
      // Lines that are no record (another type, too short) and later header
      // records are not read by any layout.
      {"ignored_lines", Job("1", {header, "x", "", "\"9\",broken", Record('1', 3)}), ',', '"', {}},
  };
}

class JobCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(JobCheckTest, ReportsTheProblemsOfTheJob) {
  const CheckCase& c = GetParam();
  const JobLines lines = JobLines::FromText(c.job);
  const JobCheck check = CheckJobLines(lines, c.delimiter, c.quote);
  // Both lists become text such as name@5 name@6, so one comparison covers kinds, lines, order and
  // number, and a failure shows the two lists side by side.
  std::string got;
  for (const JobProblem& problem : check.problems) {
    got += std::string(JobProblemName(problem.kind)) + "@" + std::to_string(problem.line) + " ";
  }
  std::string want;
  for (const Expected& problem : c.problems) {
    want += std::string(JobProblemName(problem.kind)) + "@" + std::to_string(problem.line) + " ";
  }
  EXPECT_EQ(got, want);
  // Clean() must agree with the list: true exactly when no problem is expected.
  EXPECT_EQ(check.Clean(), c.problems.empty());
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobCheckTest, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(JobCheck, NamesTheDelimiterAndQuoteThatSplitTheLine) {
  // Written with a semicolon and a single quote but checked with a comma and a double quote. The
  // problem must name the characters that do split the line, not the ones that were tried.
  const JobLines lines = JobLines::FromText(Job("1", {Record('1', 40, ';', '\'')}));
  const JobCheck check = CheckJobLines(lines, ',', '"');
  ASSERT_FALSE(check.problems.empty());
  EXPECT_EQ(check.problems[0].kind, JobProblemKind::Split);
  EXPECT_EQ(check.problems[0].delimiter, ";");
  EXPECT_EQ(check.problems[0].quote, "'");
}

TEST(JobCheck, NamesTheMissingHeaderFieldsAndTheLoadError) {
  // Two faults in one job: a header that stops at field 29, and a record with one field more than
  // the 40 allowed.
  const JobLines lines = JobLines::FromText(Job("1", {Record('1', 29), Record('2', 41)}));
  const JobCheck check = CheckJobLines(lines, ',', '"');
  // Checked with ASSERT because both entries are read by index below.
  ASSERT_EQ(check.problems.size(), 2u);
  // Both missing fields are listed in one problem, not in one problem each.
  EXPECT_EQ(check.problems[0].fields, (std::vector<int>{30, 31}));
  // The text a layout would fail with when loading the record, here for its 41st field, has to
  // appear inside the checker's own message.
  EXPECT_NE(check.problems[1].message.find("mdtTemp2: Field 'c_col41' not found"),
            std::string::npos)
      << check.problems[1].message;
}

TEST(JobCheck, FileThatCannotBeReadIsOneProblem) {
  // A path that cannot be opened must come back as an ordinary result with one problem, so a
  // caller can treat it like the problems of a readable job.
  const JobCheck check = CheckJobFile("/nonexistent/billprint/a.job", ',', '"');
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_EQ(check.problems[0].kind, JobProblemKind::Unreadable);
}

}  // namespace
}  // namespace billprint
