// SPDX-License-Identifier: Apache-2.0
#include "statement/record_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/billprint_error.h"
#include "tests/statement/gbk_test_text.h"

namespace billprint {
namespace {

using testing::Gbk;
using testing::Repeat;

// Exercises RecordTable through its working order: Open, Append, set columns, Post, then read back
// by cursor or by cell. Other tests cover the 300-byte limit on a cell, the errors for a wrong
// column or a wrong state, and the memory the rows take. ErrorOf turns a BillprintError into its
// message so that exact texts can be compared; any other exception passes through and fails the
// test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const BillprintError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(RecordTable, ColumnNames) {
  EXPECT_EQ(RecordTable::ColumnName(1), "c_col1");
  EXPECT_EQ(RecordTable::ColumnName(40), "c_col40");
  // Column numbers run from 1 to 40 and 0 means no such column. Letter case is ignored, but the
  // digits must be exact: a leading zero, as in c_col07, or a trailing letter is refused.
  const std::pair<const char*, int> cases[] = {
      {"c_col1", 1}, {"c_col40", 40}, {"C_COL7", 7}, {"c_col41", 0}, {"c_col0", 0},
      {"c_col07", 0}, {"c_col", 0},   {"col1", 0},   {"c_col1x", 0}, {"c_col400", 0},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(RecordTable::ColumnNumber(name), number) << name;
}

TEST(RecordTable, RowsInOrderWithCursor) {
  RecordTable table("mdtTemp3");
  table.Open();
  EXPECT_TRUE(table.Active());
  table.First();
  // A table without rows is at its end straight after First, so a read loop does not run at all.
  EXPECT_TRUE(table.Eof());
  for (const char* value : {"a", "b", "c"}) {
    table.Append();
    table.SetField("c_col2", value);
    // One column is set by name and one by number, and both are read back by number. c_col1 is
    // never set and reads as empty.
    table.SetColumn(40, std::string(value) + "!");
    table.Post();
  }
  ASSERT_EQ(table.RecordCount(), 3u);
  std::string seen;
  for (table.First(); !table.Eof(); table.Next()) {
    seen += std::string(table.FieldValue(2)) + std::string(table.FieldValue(40)) +
            std::string(table.FieldValue(1)) + ";";
  }
  EXPECT_EQ(seen, "aa!;bb!;cc!;");
  EXPECT_EQ(table.FieldValue(2), "");  // at the end
  // Moving on from the end is allowed and stays at the end.
  table.Next();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.Cell(1, 2), "b");
  // Rows count from 0 and columns from 1; a row past the last reads as empty.
  EXPECT_EQ(table.Cell(7, 2), "");
  table.Close();
  EXPECT_FALSE(table.Active());
  // Closing discards the rows as well as the open state.
  EXPECT_EQ(table.RecordCount(), 0u);
}

TEST(RecordTable, CellsAreCutTo300BytesNeverInsideACharacter) {
  const std::string han = Gbk("金");
  struct Case {
    const char* what;
    std::string value;
    std::string stored;
  };
  // A two-byte character after 299 bytes would end at byte 301, so it goes whole and 299 bytes
  // remain. After 298 bytes it ends exactly at 300 and stays.
  const Case cases[] = {
      {"300 bytes stay", std::string(300, 'x'), std::string(300, 'x')},
      {"301 bytes lose one", std::string(301, 'x'), std::string(300, 'x')},
      {"a character across the cut is dropped", std::string(299, 'x') + han,
       std::string(299, 'x')},
      {"a character ending at the cut stays", std::string(298, 'x') + han + "y",
       std::string(298, 'x') + han},
      {"all double-byte", Repeat(han, 200), Repeat(han, 150)},
  };
  RecordTable table("mdtTemp2");
  table.Open();
  for (const Case& c : cases) {
    table.Append();
    table.SetColumn(3, c.value);
    table.Post();
    EXPECT_EQ(table.Cell(table.RecordCount() - 1, 3), c.stored) << c.what;
  }
}

TEST(RecordTable, ValuesOfEveryLengthReadBackBesideTheirNeighbours) {
  // Lengths either side of where a value's stored length takes two bytes.
  const std::size_t lengths[] = {0, 1, 127, 128, 255, 256, 299, 300, 2};
  RecordTable table("mdtTemp3");
  table.Open();
  for (int row = 0; row < 3; ++row) {
    table.Append();
    int column = 1;
    for (const std::size_t length : lengths) {
      // Each row repeats its own letter, so a read that strays into a neighbouring row gives the
      // wrong text as well as perhaps the wrong length.
      table.SetColumn(column++, std::string(length, static_cast<char>('a' + row)));
    }
    table.Post();
  }
  for (std::size_t row = 0; row < 3; ++row) {
    int column = 1;
    for (const std::size_t length : lengths) {
      EXPECT_EQ(table.Cell(row, column), std::string(length, static_cast<char>('a' + row)))
          << "row " << row << " column " << column;
      ++column;
    }
    // Nine columns were set, so column is now 10, the first one never written.
    EXPECT_EQ(table.Cell(row, column), "");
    EXPECT_EQ(table.Cell(row, 40), "");
  }
}

TEST(RecordTable, UnknownColumnNamesTheTableAndTheColumn) {
  RecordTable table("mdtTemp2");
  table.Open();
  // A row is being appended here, so the column is the only thing wrong. A bad number is reported
  // under the name it would have had, such as c_col41.
  table.Append();
  EXPECT_EQ(ErrorOf([&] { table.SetColumn(41, "x"); }), "mdtTemp2: Field 'c_col41' not found");
  EXPECT_EQ(ErrorOf([&] { table.SetField("amount", "x"); }), "mdtTemp2: Field 'amount' not found");
  EXPECT_EQ(ErrorOf([&] { table.SetColumn(0, "x"); }), "mdtTemp2: Field 'c_col0' not found");
}

TEST(RecordTable, CancelDropsTheRowBeingAppended) {
  RecordTable table("mdtTemp3");
  table.Open();
  table.Append();
  table.SetColumn(1, "kept");
  table.Post();
  table.Append();
  table.SetColumn(1, "dropped");
  table.Cancel();
  // The new row sets only c_col2; an empty c_col1 shows that nothing of the cancelled row is
  // carried over.
  table.Append();
  table.SetColumn(2, "next");
  table.Post();
  ASSERT_EQ(table.RecordCount(), 2u);
  EXPECT_EQ(table.Cell(0, 1), "kept");
  EXPECT_EQ(table.Cell(1, 1), "");
  EXPECT_EQ(table.Cell(1, 2), "next");
}

TEST(RecordTable, ColumnsSetInAnyOrderAndOverwritten) {
  RecordTable table("mdtTemp3");
  table.Open();
  table.Append();
  table.SetColumn(5, "first");
  table.SetColumn(6, "other");
  table.SetColumn(5, "second");
  // Overwriting with an empty value must clear the cell, not leave the earlier text in place.
  table.SetColumn(6, "");
  table.SetColumn(2, "two");
  table.SetField("c_col40", "forty");
  table.SetColumn(3, "three");
  table.SetColumn(2, "2");
  // Keeping every overwritten value would take 1000 x 300 = 300,000 bytes, far above the 4096
  // allowed below, so replaced text must not pile up.
  for (int i = 0; i < 1000; ++i) table.SetColumn(39, std::string(300, 'z'));
  table.Post();
  table.Append();
  table.SetColumn(1, "next row");
  table.Post();
  const std::pair<int, std::string> expected[] = {
      {1, ""}, {2, "2"}, {3, "three"}, {4, ""}, {5, "second"}, {6, ""},
      {39, std::string(300, 'z')}, {40, "forty"},
  };
  for (const auto& [column, value] : expected) EXPECT_EQ(table.Cell(0, column), value) << column;
  EXPECT_EQ(table.Cell(1, 1), "next row");
  EXPECT_EQ(table.Cell(1, 2), "");
  EXPECT_LT(table.MemoryBytes(), 4096u);
}

TEST(RecordTable, EditingNeedsAnOpenTableAndAnAppendedRow) {
  RecordTable table("mdtTemp2");
  // The two states have separate messages: Append fails because the table is closed, while
  // SetColumn and Post fail because no row is being appended.
  EXPECT_EQ(ErrorOf([&] { table.Append(); }),
            "mdtTemp2: Cannot perform this operation on a closed dataset");
  table.Open();
  EXPECT_EQ(ErrorOf([&] { table.SetColumn(1, "x"); }),
            "mdtTemp2: Dataset not in edit or insert mode");
  EXPECT_EQ(ErrorOf([&] { table.Post(); }), "mdtTemp2: Dataset not in edit or insert mode");
}

TEST(RecordTable, MemoryFollowsTheTextHeld) {
  // 10,000 rows of 10 short values: far from 40 x 300 bytes a row.
  RecordTable table("mdtTemp3");
  table.Open();
  for (int row = 0; row < 10000; ++row) {
    table.Append();
    for (int column = 1; column <= 10; ++column) table.SetColumn(column, "12345");
    table.Post();
  }
  // The text itself plus a few bytes of bookkeeping a value, with room for
  // the growth of the vectors.
  const std::size_t text = 10000u * 10u * 5u;
  // The text is 500,000 bytes and 12 bytes for each of the 100,000 values adds 1,200,000; doubled
  // for vector growth, the limit is 3,400,000.
  EXPECT_LT(table.MemoryBytes(), 2 * (text + 10000u * 10u * 12u));
  // This is the tighter limit: one fiftieth of the 120,000,000 bytes of full-width rows is
  // 2,400,000, or 24 bytes for each value held.
  EXPECT_LT(table.MemoryBytes(), 10000u * 40u * 300u / 50u);
}

}  // namespace
}  // namespace billprint
