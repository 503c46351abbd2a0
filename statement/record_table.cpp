// SPDX-License-Identifier: Apache-2.0
#include "statement/record_table.h"

#include <cstddef>
#include <utility>

#include "common/billprint_error.h"
#include "statement/gbk_text.h"

namespace billprint {

// Packs every posted row into one string, text_, as length-prefixed values, with rows_ holding
// where a row starts and how many columns it keeps. A row is built in editValues_ and editColumns_
// and reaches text_ only through Post, so Cancel has nothing to undo there. Calls run Open, then
// Append, SetField or SetColumn, and Post or Cancel for each row. Reads go through Cell, which
// decodes a row's value positions once and reuses them for the next cell of that row.
RecordTable::RecordTable(std::string name) : name_(std::move(name)) {}

void RecordTable::Fail(std::string_view message) const {
  std::string text = name_;
  text += ": ";
  text += message;
  throw BillprintError(text);
}

void RecordTable::RequireEditing() const {
  if (!editing_) Fail("Dataset not in edit or insert mode");
}

void RecordTable::Open() {
  Close();
  active_ = true;
}

void RecordTable::Close() {
  active_ = false;
  editing_ = false;
  text_ = std::string();
  rows_ = std::vector<Row>();
  cursor_ = 0;
  editColumns_ = 0;
  // Row 0 of a reopened table must not be read with the positions cached for the old row 0.
  decodedRow_ = static_cast<std::size_t>(-1);
}

void RecordTable::Append() {
  if (!active_) Fail("Cannot perform this operation on a closed dataset");
  if (editing_) Post();  // a row still being edited is stored first
  editing_ = true;
  editColumns_ = 0;
}

void RecordTable::SetField(std::string_view columnName, std::string_view value) {
  const int column = ColumnNumber(columnName);
  if (column == 0) Fail("Field '" + std::string(columnName) + "' not found");
  SetColumn(column, value);
}

void RecordTable::SetColumn(int column, std::string_view value) {
  if (column < 1 || column > kColumnCount) Fail("Field '" + ColumnName(column) + "' not found");
  RequireEditing();
  // A column set again in the same row keeps only its later value.
  editValues_[static_cast<std::size_t>(column - 1)].assign(CutGbk(value, kCellBytes));
  // The bit, not the string, marks a column as set: editValues_ keeps its text from earlier rows.
  // Column 40 needs the shift done in 64 bits.
  editColumns_ |= std::uint64_t{1} << column;
}

void RecordTable::Post() {
  RequireEditing();
  int columns = 0;
  // Finds the last non-empty column. With A, empty, B, empty in columns 1 to 4, three are stored
  // and Cell answers column 4 as empty. A row without text stores zero columns but still counts as
  // a row.
  for (int column = kColumnCount; column >= 1; --column) {
    if ((editColumns_ & (std::uint64_t{1} << column)) != 0 &&
        !editValues_[static_cast<std::size_t>(column - 1)].empty()) {
      columns = column;
      break;
    }
  }
  rows_.push_back(Row{text_.size(), static_cast<std::uint8_t>(columns)});
  for (int column = 1; column <= columns; ++column) {
    const bool set = (editColumns_ & (std::uint64_t{1} << column)) != 0;
    const std::string_view value =
        set ? std::string_view(editValues_[static_cast<std::size_t>(column - 1)])
            : std::string_view{};
    // Values are at most 300 bytes: two length bytes are enough.
    if (value.size() < 0x80) {
      text_.push_back(static_cast<char>(value.size()));
    } else {
      // A length of 300 is 0x12C and goes out as 0x81 0x2C; DecodeRow gets it back as 1 << 8 |
      // 0x2C. The longest length in one byte is 127.
      text_.push_back(static_cast<char>(0x80 | (value.size() >> 8)));
      text_.push_back(static_cast<char>(value.size() & 0xFF));
    }
    text_.append(value);
  }
  editing_ = false;
}

void RecordTable::Cancel() { editing_ = false; }

std::size_t RecordTable::RecordCount() const { return rows_.size(); }

void RecordTable::DecodeRow(std::size_t row) const {
  // Unsigned bytes, since a length byte from 0x80 up could read as negative through a plain char.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
  std::size_t at = rows_[row].start;
  for (int column = 0; column < rows_[row].columns; ++column) {
    std::size_t length = bytes[at++];
    if (length >= 0x80) length = (length & 0x7F) << 8 | bytes[at++];
    // Relative to the row's start, so it fits 32 bits however long text_ grows. A posted row is
    // not changed, so the cached positions survive later appends.
    decodedStart_[static_cast<std::size_t>(column)] =
        static_cast<std::uint32_t>(at - rows_[row].start);
    decodedLength_[static_cast<std::size_t>(column)] = static_cast<std::uint16_t>(length);
    at += length;
  }
  decodedRow_ = row;
}

// The view points into text_, so a later Post or Close can invalidate it.
std::string_view RecordTable::Cell(std::size_t row, int column) const {
  if (row >= rows_.size() || column < 1 || column > rows_[row].columns) return {};
  if (row != decodedRow_) DecodeRow(row);
  const auto index = static_cast<std::size_t>(column - 1);
  return std::string_view(text_).substr(rows_[row].start + decodedStart_[index],
                                        decodedLength_[index]);
}

void RecordTable::First() { cursor_ = 0; }

void RecordTable::Next() {
  if (cursor_ < rows_.size()) ++cursor_;
}

bool RecordTable::Eof() const { return cursor_ >= rows_.size(); }

std::string_view RecordTable::FieldValue(int column) const { return Cell(cursor_, column); }

int RecordTable::ColumnNumber(std::string_view columnName) {
  // Field names compare without regard to case; the number is decimal
  // without leading zeros.
  constexpr std::string_view kPrefix = "c_col";
  // One or two digits may follow the prefix: C_COL7 gives 7, while c_col07 and c_col41 give 0.
  if (columnName.size() <= kPrefix.size() || columnName.size() > kPrefix.size() + 2) return 0;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    char byte = columnName[i];
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + 32);
    if (byte != kPrefix[i]) return 0;
  }
  const std::string_view digits = columnName.substr(kPrefix.size());
  if (digits[0] == '0') return 0;
  int number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number <= kColumnCount ? number : 0;
}

std::string RecordTable::ColumnName(int column) { return "c_col" + std::to_string(column); }

// For 40 values, 80 length bytes less the 39 delimiters that are not stored make 41 extra bytes a
// row.
void RecordTable::Reserve(std::size_t rows, std::size_t textBytes) {
  // A row's values are never longer than its line less a delimiter between
  // two values, and take at most two length bytes each: at most the line
  // and 41 bytes.
  text_.reserve(text_.size() + textBytes + rows * (kColumnCount + 1));
  rows_.reserve(rows_.size() + rows);
}

std::size_t RecordTable::MemoryBytes() const {
  std::size_t edit = 0;
  for (const std::string& value : editValues_) edit += value.capacity();
  return text_.capacity() + rows_.capacity() * sizeof(Row) + edit;
}

}  // namespace billprint
