// SPDX-License-Identifier: Apache-2.0
#include "statement/statement_data.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/billprint_error.h"
#include "tests/statement/gbk_test_text.h"
#include "tests/statement/statement_fixture.h"

namespace billprint {
namespace {

using testing::Gbk;
using testing::Job;
using testing::MailingBlock;
using testing::NumberedRecord;
using testing::Record;
using testing::Statement;
using testing::TestJobLines;

// Follows data records from job lines into the two record tables. CreateRecordTables makes an
// open, empty pair, and LoadRecordTables then reads the job, passing kind 2 lines to
// FHoldingsTable and kind 3 lines to FTradesTable through SplitTableLine. The pair must exist
// before loading, and creating it again replaces it. The tests cover the splitting rule alone,
// then loading, its failures and the release of the pair, and finally a whole job file.
TEST(RecordTables, WorkedExample) {
  RecordTable table("mdtTemp2");
  table.Open();
  table.Append();
  // The split knows only the delimiter: it drops one byte on each side of it, where the quotes
  // normally stand. Nothing precedes the first value, so it keeps its opening quote and is stored
  // as '2, while the final byte of the line, the closing quote, goes from C.
  StatementData::SplitTableLine("'2','A01','B 2','C'", ",", table);
  table.Post();
  EXPECT_EQ(table.Cell(0, 1), "'2");
  EXPECT_EQ(table.Cell(0, 2), "A01");
  EXPECT_EQ(table.Cell(0, 3), "B 2");
  EXPECT_EQ(table.Cell(0, 4), "C");
  for (int column = 5; column <= 40; ++column) EXPECT_EQ(table.Cell(0, column), "");
}

TEST(RecordTables, SplitTableLineCases) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> cells;  // c_col1 onward; the rest empty
  };
  // In 12,345.67 the comma splits as well and takes the 2 before it and the 3 after it, leaving 1
  // and 45.67. Blanks at the end of a line are removed before the closing quote only if the line
  // has a delimiter; without one, the final byte goes first.
  const Case cases[] = {
      {"a delimiter inside a value splits it, losing a byte each side", "'2','12,345.67','x'",
       {"'2", "1", "45.67", "x"}},
      {"blanks after the final quote do not reach the last cell", "'2','a','b'  \t ",
       {"'2", "a", "b"}},
      {"a line without a delimiter", "'2 only one field'", {"'2 only one field"}},
      {"without a delimiter the line's final byte goes, blank or not", "'2'  ", {"'2'"}},
      {"quotes inside a value stay", "'2','it''s','x'", {"'2", "it''s", "x"}},
      {"empty values", "'2','',''", {"'2", "", ""}},
      {"blanks inside quotes are trimmed", "'2',' a ',' b '", {"'2", "a", "b"}},
      {"a line ending in a delimiter", "'2','a',", {"'2", "a"}},
  };
  for (const Case& c : cases) {
    RecordTable table("mdtTemp3");
    table.Open();
    table.Append();
    StatementData::SplitTableLine(c.line, ",", table);
    table.Post();
    // All 40 columns are checked, so a value written past the expected cells is noticed too.
    for (int column = 1; column <= 40; ++column) {
      const std::size_t i = static_cast<std::size_t>(column - 1);
      EXPECT_EQ(table.Cell(0, column), i < c.cells.size() ? c.cells[i] : "")
          << c.what << ", c_col" << column;
    }
  }
}

TEST(RecordTables, DelimiterThatIsATrailByteDoesNotSplitACharacter) {
  const std::string trailBar = "\x81\x7C";  // second byte '|'
  RecordTable table("mdtTemp2");
  table.Open();
  table.Append();
  // The bar inside the double-byte character is its second half, so the line has two delimiters
  // and three values.
  StatementData::SplitTableLine("'2'|'a" + trailBar + "b'|'c'", "|", table);
  table.Post();
  EXPECT_EQ(table.Cell(0, 2), "a" + trailBar + "b");
  EXPECT_EQ(table.Cell(0, 3), "c");
}

TEST(RecordTables, LoadsHoldingsAndTradesInJobOrder) {
  // The empty line, the one-byte line and the records of kinds 1 and 4 add no row to either table.
  // A header between data records does not end the loading.
  Statement s(Job({Record({"3", "t1"}), Record({"1", "header"}), Record({"2", "h1"}), "",
                   "x", Record({"3", "t2"}), Record({"4", "other"}), "'2", Record({"2", "h2"}),
                   Record({"1", "second header"}), Record({"3", "t3"})}));
  s.data.CreateRecordTables();
  s.data.LoadRecordTables();
  RecordTable& holdings = *s.data.FHoldingsTable;
  RecordTable& trades = *s.data.FTradesTable;
  EXPECT_EQ(holdings.Name(), "mdtTemp2");
  EXPECT_EQ(trades.Name(), "mdtTemp3");
  std::vector<std::string> seen;
  // Holdings are collected first and trades after them, so the expected list shows job order
  // within each table, not across the two.
  for (holdings.First(); !holdings.Eof(); holdings.Next()) seen.emplace_back(holdings.FieldValue(2));
  for (trades.First(); !trades.Eof(); trades.Next()) seen.emplace_back(trades.FieldValue(2));
  // "'2" (two bytes, no delimiter) is a holding row whose c_col1 is "'".
  EXPECT_EQ(seen, (std::vector<std::string>{"h1", "", "h2", "t1", "t2", "t3"}));
  EXPECT_EQ(holdings.Cell(1, 1), "'");
}

TEST(RecordTables, NoDataLinesGiveTwoOpenEmptyTables) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{}, std::vector<std::string>{"1", "0", ""},
        Job({Record({"1", "header only"})})}) {
    Statement s(lines);
    s.data.CreateRecordTables();
    s.data.LoadRecordTables();
    // Both tables must exist and be open even when there is nothing to load, so a reader can loop
    // over them without a special case.
    ASSERT_TRUE(s.data.FHoldingsTable && s.data.FTradesTable);
    EXPECT_TRUE(s.data.FHoldingsTable->Active());
    EXPECT_TRUE(s.data.FTradesTable->Active());
    EXPECT_EQ(s.data.FHoldingsTable->RecordCount(), 0u);
    EXPECT_EQ(s.data.FTradesTable->RecordCount(), 0u);
  }
}

TEST(RecordTables, FortyFieldsFillEveryColumnFortyOneFail) {
  {
    Statement s(Job({NumberedRecord("2", 40)}));
    s.data.CreateRecordTables();
    s.data.LoadRecordTables();
    const RecordTable& table = *s.data.FHoldingsTable;
    ASSERT_EQ(table.RecordCount(), 1u);
    // The check begins at column 2 because c_col1 holds the record kind with its opening quote,
    // not a numbered value.
    for (int column = 2; column <= 40; ++column) {
      EXPECT_EQ(table.Cell(0, column), "v" + std::to_string(column));
    }
  }
  struct Case {
    std::vector<std::string> lines;
    std::string message;
    std::size_t holdingsRows, tradesRows;
  };
  // Rows before the bad line stay, the bad row is not posted and later lines are not read.
  const Case cases[] = {
      {Job({Record({"2", "ok"}), Record({"3", "ok"}), NumberedRecord("2", 41),
            Record({"2", "later"}), Record({"3", "later"})}),
       "mdtTemp2: Field 'c_col41' not found", 1, 1},
      {Job({Record({"2", "ok"}), Record({"2", "ok"}), NumberedRecord("3", 41),
            Record({"3", "later"})}),
       "mdtTemp3: Field 'c_col41' not found", 2, 0},
  };
  for (const Case& c : cases) {
    Statement s(c.lines);
    s.data.CreateRecordTables();
    try {
      s.data.LoadRecordTables();
      ADD_FAILURE() << "no error for 41 fields";
    } catch (const BillprintError& error) {
      EXPECT_STREQ(error.what(), c.message.c_str());
    }
    // The counts are read after the exception: a failed load does not empty the tables, so the
    // caller finds the rows posted up to then.
    EXPECT_EQ(s.data.FHoldingsTable->RecordCount(), c.holdingsRows) << c.message;
    EXPECT_EQ(s.data.FTradesTable->RecordCount(), c.tradesRows) << c.message;
  }
}

TEST(RecordTables, CutAt300BytesKeepsWholeCharacters) {
  const std::string han = Gbk("富");
  // The value is 299 + 2 + 3 = 304 bytes and the cut at 300 falls inside the character, so 299
  // bytes are stored. The next cell shows that only the stored cell is shortened and the split
  // still goes by the full line.
  const std::string value = std::string(299, 'x') + han + "yyy";
  Statement s(Job({Record({"3", value, "next"})}));
  s.data.CreateRecordTables();
  s.data.LoadRecordTables();
  EXPECT_EQ(s.data.FTradesTable->Cell(0, 2), std::string(299, 'x'));
  EXPECT_EQ(s.data.FTradesTable->Cell(0, 3), "next");
}

TEST(RecordTables, ReplacedAndReleasedPairsAreFreed) {
  Statement s(Job({Record({"2", "a"}), Record({"3", "b"})}));
  s.data.CreateRecordTables();
  s.data.LoadRecordTables();
  const RecordTable* previewPair = s.data.FHoldingsTable.get();
  ASSERT_NE(previewPair, nullptr);
  // A print started from the preview: a new pair replaces the first.
  s.data.CreateRecordTables();
  s.data.LoadRecordTables();
  // One row in each, not two: the second load went into new tables and did not add to the first
  // pair.
  EXPECT_EQ(s.data.FHoldingsTable->RecordCount(), 1u);
  EXPECT_EQ(s.data.FTradesTable->RecordCount(), 1u);
  s.data.ReleaseRecordTables();
  EXPECT_EQ(s.data.FHoldingsTable, nullptr);
  EXPECT_EQ(s.data.FTradesTable, nullptr);
  s.data.ReleaseRecordTables();  // releasing twice is harmless
  // Loading does not create the pair itself, so after a release CreateRecordTables has to run
  // again.
  EXPECT_THROW(s.data.LoadRecordTables(), std::logic_error);  // a fault of the caller
}

TEST(RecordTables, RealJobFile) {
  TestJobLines job = TestJobLines::FromFile(BILLPRINT_STATEMENT_FIXTURES "/fund_transaction_job.txt");
  StatementData data;
  // StatementData is given only the address of the job lines, so job is declared first and
  // outlives it.
  data.FJobLines = &job;
  data.FDelimiter = ",";
  data.FQuote = "\"";
  // The last data line is an index that is itself included, hence the count less one.
  data.FLastDataLine = job.LineCount() - 1;
  MailingBlock block;
  std::map<int, std::string> mapped;
  data.FindHeaderRecord();
  // Fields 4 to 6 go to the labels and the others to mapped. The null last-field callback means
  // that the value after the final delimiter is not reported.
  data.SplitHeaderRecord(
      data.JobLine(data.FHeaderLineIndex), block.Labels(),
      [&](int number, std::string_view value) { mapped[number] = std::string(value); }, nullptr);
  EXPECT_EQ(data.FHeaderLineIndex, 4);
  EXPECT_EQ(block.name1.caption, Gbk("黄琳"));
  EXPECT_EQ(block.address1.caption, Gbk("浙江省杭州市余杭区人民西路220号"));
  EXPECT_EQ(block.zip.caption, "310131");
  // The same name occurs twice in this record: as field 4, which fills the label, and as field 7,
  // which is mapped.
  EXPECT_EQ(mapped.at(7), Gbk("黄琳"));
  EXPECT_EQ(mapped.at(10), "824628194821");
  EXPECT_EQ(mapped.at(30), "20240828");
  EXPECT_EQ(mapped.at(31), "20241127");

  data.CreateRecordTables();
  data.LoadRecordTables();
  ASSERT_EQ(data.FHoldingsTable->RecordCount(), 3u);
  ASSERT_EQ(data.FTradesTable->RecordCount(), 5u);
  // The opening quote stays in the first cell here too, this time a double quote.
  EXPECT_EQ(data.FHoldingsTable->Cell(0, 1), "\"2");
  EXPECT_EQ(data.FHoldingsTable->Cell(0, 3), Gbk("富国蓝筹货币"));
  // Row 2 is the third and last holding; a value in column 40 shows that the line fills the
  // table's whole width.
  EXPECT_EQ(data.FHoldingsTable->Cell(2, 40), "0");
  EXPECT_EQ(data.FTradesTable->Cell(4, 11), Gbk("鹏华双债增强混合C"));
  EXPECT_EQ(data.FTradesTable->Cell(4, 40), "9");
}

}  // namespace
}  // namespace billprint
