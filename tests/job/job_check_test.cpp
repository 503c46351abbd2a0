// SPDX-License-Identifier: Apache-2.0
// The job checker on job texts: each case a job and the problems it must
// report (kind and line), or none.
#include "job/job_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/gbk_codec.h"
#include "job/job_lines.h"
#include "job/record_line_form.h"
#include "statement/header_record.h"
#include "statement/record_table.h"
#include "statement/statement_data.h"

namespace billprint {
namespace {

// A record of n fields "v1", "v2", ... with the record type as field 1.
std::string Record(char type, int fields, char delimiter = ',', char quote = '"') {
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

// A problem as "kind@line" (lines from 0, "file" for the whole file), with
// "/byte N" and "/field N" where the checker knows them.
struct Expected {
  JobProblemKind kind;
  std::optional<int> line;
  std::optional<std::size_t> byte = std::nullopt;
  std::optional<int> field = std::nullopt;
};

std::string Place(const Expected& problem) {
  std::string text = std::string(JobProblemName(problem.kind)) + "@" +
                     (problem.line ? std::to_string(*problem.line) : "file");
  if (problem.byte) text += "/byte " + std::to_string(*problem.byte);
  if (problem.field) text += "/field " + std::to_string(*problem.field);
  return text + " ";
}

struct CheckCase {
  const char* name;
  std::string job;
  char delimiter;
  char quote;
  std::vector<Expected> problems;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

std::vector<CheckCase> Cases() {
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
       {{JobProblemKind::Split, 4},
        {JobProblemKind::MissingHeaderFields, 4},
        {JobProblemKind::Split, 5},
        {JobProblemKind::Split, 6}}},
      // The first byte is no quote: the form breaks there, in field 1.
      {"wrong_quote",
       Job("1", {header, Record('3', 18, ',', '\'')}),
       ',',
       '"',
       {{JobProblemKind::Split, 5, 1, 1}}},
      {"no_header",
       Job("1", {Record('2', 12), Record('3', 18)}),
       ',',
       '"',
       {{JobProblemKind::NoHeader, std::nullopt}}},
      {"record_of_41_fields",
       Job("1", {header, Record('3', 41)}),
       ',',
       '"',
       {{JobProblemKind::TooManyFields, 5, std::nullopt, 41}}},
      {"record_of_40_fields_is_clean", Job("1", {header, Record('2', 40)}), ',', '"', {}},
      // Field 2 ends at the "1" (byte 6) where its closing quote should be.
      {"value_holding_the_delimiter",
       Job("1", {header, "\"3\",\"1,000.00\",\"x\""}),
       ',',
       '"',
       {{JobProblemKind::Split, 5, 6, 2}}},
      // Field 31 as the final field is never shown by the fund layouts.
      {"header_ending_at_field_31",
       Job("1", {Record('1', 31)}),
       ',',
       '"',
       {{JobProblemKind::MissingHeaderFields, 4}}},
      {"header_of_32_fields_is_enough", Job("2", {Record('1', 32)}), ',', '"', {}},
      // The pre-printed form shows the final field on the labels of field 38.
      {"form_header_of_38_fields", Job("0", {Record('1', 38)}), ',', '"', {}},
      {"form_header_of_20_fields",
       Job("0", {Record('1', 20)}),
       ',',
       '"',
       {{JobProblemKind::MissingHeaderFields, 4}}},
      {"form_header_of_39_fields", Job("0", {Record('1', 39)}), ',', '"', {}},
      {"no_layout", Job("3", {header}), ',', '"', {{JobProblemKind::NoLayout, 0}}},
      {"byte_order_mark",
       Job("\xEF\xBB\xBF"
           "1",
           {header}),
       ',',
       '"',
       // The mark is UTF-8's: the file is told as UTF-8 too.
       {{JobProblemKind::NotGbk, std::nullopt}, {JobProblemKind::NoLayout, 0}}},
      // 0x80 is GBK (the euro sign); 0xFF at byte 7 is not.
      {"byte_not_gbk",
       Job("1", {header, "\"3\",\"\x80\xFF\",\"x\""}),
       ',',
       '"',
       {{JobProblemKind::NotGbk, 5, 7}}},
      // One line in UTF-8 among GBK ones: that line.
      {"line_in_utf8",
       Job("1", {header, "\"3\",\"" + Utf8ToGbk("易方达") + "\",\"x\"",
                 "\"3\",\"" + std::string("易方达中小盘") + "\",\"x\""}),
       ',',
       '"',
       {{JobProblemKind::NotGbk, 6}}},
      // A file all in UTF-8: once, for the whole file.
      {"file_in_utf8",
       Job("1", {header, "\"3\",\"" + std::string("易方达中小盘") + "\",\"x\"",
                 "\"2\",\"" + std::string("工银瑞信价值精选纯债") + "\",\"A\",\"红利再投资\""}),
       ',',
       '"',
       {{JobProblemKind::NotGbk, std::nullopt}}},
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
  std::string got;
  for (const JobProblem& problem : check.problems) {
    got += Place({problem.kind, problem.line, problem.byte, problem.field});
  }
  std::string want;
  for (const Expected& problem : c.problems) want += Place(problem);
  EXPECT_EQ(got, want);
  EXPECT_EQ(check.Clean(), c.problems.empty());
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobCheckTest, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// A record line, how the renderer splits it and whether the checker calls it
// clean. A clean line's values are the texts between its quotes (the first
// keeping its opening quote in a record table, as the tables always hold it),
// in as many fields as the checker counts; any other line gets a split
// problem.
struct SplitCase {
  const char* name;
  std::string line;
  char quote;
  bool header;
  bool clean;
  // Record tables: the cells from c_col1 on; the header record: the numbered
  // fields, then the final field.
  std::vector<std::string> values;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

std::vector<SplitCase> SplitCases() {
  return {
      {"plain", "\"3\",\"a\",\"x\"", '"', false, true, {"\"3", "a", "x"}},
      {"double_byte_value", "~3~,~\xD5\xC5~,~x~", '~', false, true, {"~3", "\xD5\xC5", "x"}},
      // The character 0x81 0x7E, then the closing quote.
      {"value_ending_in_a_tilde_character",
       "~3~,~\x81~~,~x~",
       '~',
       false,
       true,
       {"~3", "\x81~", "x"}},
      {"blank_after_an_opening_quote", "\"3\",\" a\",\"x\"", '"', false, true, {"\"3", "a", "x"}},
      {"blanks_after_the_line", "\"3\",\"a\"  ", '"', false, true, {"\"3", "a"}},
      // A closing quote that is the trail byte of a lone lead byte: the
      // value keeps half a character.
      {"tilde_quote_in_a_character",
       "~3~,~abc\x81~,~x~",
       '~',
       false,
       false,
       {"~3", "abc\x81", "x"}},
      {"caret_quote_in_a_character",
       "^3^,^abc\x81^,^x^",
       '^',
       false,
       false,
       {"^3", "abc\x81", "x"}},
      {"final_quote_in_a_character", "~3~,~x\x81~", '~', false, false, {"~3", "x\x81"}},
      {"double_quote_after_a_lead_byte",
       "\"3\",\"a\x81\",\"x\"",
       '"',
       false,
       false,
       {"\"3", "a\x81", "x"}},
      {"header_quote_in_a_character", "~1~,~a\x81~,~b~", '~', true, false, {"1", "a\x81", "b"}},
      {"header_plain", "~1~,~a~,~b~", '~', true, true, {"1", "a", "b"}},
      // A record of its type alone keeps a blank after it: the split drops the
      // blank, not the closing quote.
      {"type_alone_with_a_blank_after_it", "\"3\" ", '"', false, false, {"\"3\""}},
      {"line_ending_after_a_delimiter", "\"3\",\"a\",", '"', false, false, {"\"3", "a"}},
  };
}

std::vector<std::string> RendererValues(const SplitCase& c) {
  std::vector<std::string> values;
  if (c.header) {
    SplitHeaderFields(
        c.line, ",", std::string(1, c.quote),
        [&](int, std::string_view value) { values.emplace_back(value); },
        [&](std::string_view value) { values.emplace_back(value); });
    return values;
  }
  RecordTable table("mdtTemp3");
  table.Open();
  table.Append();
  StatementData::SplitTableLine(c.line, ",", table);
  table.Post();
  int last = 0;
  for (int column = 1; column <= RecordTable::kColumnCount; ++column) {
    if (!table.Cell(0, column).empty()) last = column;
  }
  for (int column = 1; column <= last; ++column) values.emplace_back(table.Cell(0, column));
  return values;
}

class CheckAndRenderer : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CheckAndRenderer, SplitRecordLinesAlike) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(RendererValues(c), c.values);

  const RecordForm form = ReadRecordForm(c.line, ',', c.quote, c.header);
  EXPECT_EQ(form.clean, c.clean);
  if (form.clean) {
    EXPECT_EQ(form.fields, static_cast<int>(c.values.size()));
  }

  // The job around the line: a header record before a table record.
  std::vector<std::string> data;
  if (!c.header) data.push_back(Record('1', 40, ',', c.quote));
  data.push_back(c.line);
  const int lineNumber = static_cast<int>(data.size()) + 3;  // lines from 0
  const JobCheck check = CheckJobLines(JobLines::FromText(Job("1", data)), ',', c.quote);
  bool splitProblem = false;
  for (const JobProblem& problem : check.problems) {
    if (problem.kind == JobProblemKind::Split) {
      EXPECT_EQ(problem.line, lineNumber) << problem.message;
      splitProblem = true;
    }
  }
  EXPECT_EQ(splitProblem, !c.clean);
}

INSTANTIATE_TEST_SUITE_P(Lines, CheckAndRenderer, ::testing::ValuesIn(SplitCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(JobCheck, NamesTheDelimiterAndQuoteThatSplitTheLine) {
  const JobLines lines = JobLines::FromText(Job("1", {Record('1', 40, ';', '\'')}));
  const JobCheck check = CheckJobLines(lines, ',', '"');
  ASSERT_FALSE(check.problems.empty());
  EXPECT_EQ(check.problems[0].kind, JobProblemKind::Split);
  EXPECT_EQ(check.problems[0].delimiter, ";");
  EXPECT_EQ(check.problems[0].quote, "'");
}

TEST(JobCheck, NamesTheMissingHeaderFieldsAndTheLoadError) {
  const JobLines lines = JobLines::FromText(Job("1", {Record('1', 29), Record('2', 41)}));
  const JobCheck check = CheckJobLines(lines, ',', '"');
  ASSERT_EQ(check.problems.size(), 2u);
  EXPECT_EQ(check.problems[0].fields, (std::vector<int>{30, 31}));
  EXPECT_NE(check.problems[1].message.find("mdtTemp2: Field 'c_col41' not found"),
            std::string::npos)
      << check.problems[1].message;
}

// A whole job file in UTF-8 is told once, in words that name the fix, and
// none of what reading it as GBK finds in its lines (bytes that are not GBK,
// quotes inside "double-byte characters") is told again.
TEST(JobCheck, FileInUtf8IsOneProblemThatNamesTheFix) {
  // A header of 40 fields whose name and address are Chinese.
  std::string header = Record('1', 40);
  header.replace(header.find("v4"), 2, "毛洋玉");
  header.replace(header.find("v5"), 2, "浙江省杭州市滨江区");
  std::vector<std::string> data = {header};
  for (int i = 0; i < 12; ++i) {
    data.push_back("\"3\",\"20241227\",\"申购\",\"易方达中小盘\",\"" + std::to_string(i) + "\"");
  }
  const JobLines lines = JobLines::FromText(Job("1", data));
  const JobCheck check = CheckJobLines(lines, ',', '"');
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_EQ(check.problems[0].kind, JobProblemKind::NotGbk);
  EXPECT_EQ(check.problems[0].line, std::nullopt);
  EXPECT_EQ(check.problems[0].message,
            "the file is UTF-8, not GBK; convert it with iconv -f UTF-8 -t GBK");
}

TEST(JobCheck, FileThatCannotBeReadIsOneProblem) {
  const JobCheck check = CheckJobFile("/nonexistent/billprint/a.job", ',', '"');
  ASSERT_EQ(check.problems.size(), 1u);
  EXPECT_EQ(check.problems[0].kind, JobProblemKind::Unreadable);
}

}  // namespace
}  // namespace billprint
