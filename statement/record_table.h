// SPDX-License-Identifier: Apache-2.0
#pragma once
// An in-memory table of 40 string columns c_col1..c_col40 (values of at most
// 300 bytes), rows kept in the order appended, with a cursor the page model
// walks. Rows store only the text they hold, not 40 x 300 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace billprint {

class RecordTable {
 public:
  static constexpr int kColumnCount = 40;
  static constexpr std::size_t kCellBytes = 300;

  explicit RecordTable(std::string name);

  const std::string& Name() const { return name_; }
  void Open();   // an empty, active table
  void Close();  // drops every row
  bool Active() const { return active_; }

  // Editing: Append starts a new empty row at the end; SetField stores a value
  // (cut to 300 bytes, never inside a double-byte character) in the row being
  // edited; Post stores the row, Cancel drops it.
  void Append();
  // Throws BillprintError "<table>: Field '<column>' not found" for a column the table lacks.
  void SetField(std::string_view columnName, std::string_view value);
  void SetColumn(int column, std::string_view value);  // column 1..40, same error past 40
  void Post();
  void Cancel();

  std::size_t RecordCount() const;
  // Value of column (1..40) in row (from 0); empty for a cell no field reached.
  std::string_view Cell(std::size_t row, int column) const;

  // Cursor.
  void First();
  void Next();
  bool Eof() const;
  std::size_t RecNo() const { return cursor_; }
  std::string_view FieldValue(int column) const;  // current row; empty at EOF

  // "c_col7" -> 7; 0 when the name is not one of the 40 columns.
  static int ColumnNumber(std::string_view columnName);
  static std::string ColumnName(int column);

  // Room for rows more rows whose lines hold textBytes bytes, so that
  // loading does not move what is already stored.
  void Reserve(std::size_t rows, std::size_t textBytes);

  // Bytes the table holds on the heap for its rows (text and bookkeeping).
  std::size_t MemoryBytes() const;

 private:
  [[noreturn]] void Fail(std::string_view message) const;
  void RequireEditing() const;

  // A row is its values back to back in text_ from the row's start, for
  // columns 1 up to the last one the row holds, each value after its length
  // (one byte below 128, else two: 0x80 | high byte, low byte): one or two
  // bytes of bookkeeping per value. A cell no field reached reads empty.
  struct Row {
    std::size_t start;
    std::uint8_t columns;
  };

  std::string name_;
  bool active_ = false;
  bool editing_ = false;
  std::string text_;  // every row, back to back
  std::vector<Row> rows_;
  std::size_t cursor_ = 0;
  // Where each value of the row read last starts and how long it is: a list
  // reads a row's cells one after the other.
  void DecodeRow(std::size_t row) const;
  mutable std::size_t decodedRow_ = static_cast<std::size_t>(-1);
  mutable std::array<std::uint32_t, kColumnCount> decodedStart_{};
  mutable std::array<std::uint16_t, kColumnCount> decodedLength_{};
  // The row being edited, stored when posted.
  std::array<std::string, kColumnCount> editValues_;
  std::uint64_t editColumns_ = 0;  // bit n: column n holds a value in the row being edited
};

}  // namespace billprint
