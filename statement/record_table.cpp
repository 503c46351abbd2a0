#include "statement/record_table.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "common/billprint_error.h"
#include "statement/gbk_text.h"

namespace billprint {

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
  cellEnds_ = std::vector<std::uint16_t>();
  cellColumns_ = std::vector<std::uint8_t>();
  rows_ = std::vector<Row>();
  cursor_ = 0;
}

void RecordTable::Append() {
  if (!active_) Fail("Cannot perform this operation on a closed dataset");
  if (editing_) Post();  // a row still being edited is stored first
  editing_ = true;
  editTextStart_ = text_.size();
  editCellStart_ = cellEnds_.size();
  editColumns_ = 0;
}

void RecordTable::SetField(std::string_view columnName, std::string_view value) {
  const int column = ColumnNumber(columnName);
  if (column == 0) Fail("Field '" + std::string(columnName) + "' not found");
  SetColumn(column, value);
}

void RecordTable::RemoveEditCell(std::size_t cell) {
  const std::size_t begin = CellBegin(editCellStart_, cell);
  const std::size_t length = cellEnds_[cell] - begin;
  text_.erase(editTextStart_ + begin, length);
  for (std::size_t later = cell + 1; later < cellEnds_.size(); ++later) {
    cellEnds_[later] = static_cast<std::uint16_t>(cellEnds_[later] - length);
  }
  editColumns_ &= ~(std::uint64_t{1} << cellColumns_[cell]);
  cellEnds_.erase(cellEnds_.begin() + static_cast<std::ptrdiff_t>(cell));
  cellColumns_.erase(cellColumns_.begin() + static_cast<std::ptrdiff_t>(cell));
}

void RecordTable::InsertEditCell(std::size_t cell, int column, std::string_view value) {
  const std::size_t begin = CellBegin(editCellStart_, cell);
  text_.insert(editTextStart_ + begin, value);
  for (std::size_t later = cell; later < cellEnds_.size(); ++later) {
    cellEnds_[later] = static_cast<std::uint16_t>(cellEnds_[later] + value.size());
  }
  cellEnds_.insert(cellEnds_.begin() + static_cast<std::ptrdiff_t>(cell),
                   static_cast<std::uint16_t>(begin + value.size()));
  cellColumns_.insert(cellColumns_.begin() + static_cast<std::ptrdiff_t>(cell),
                      static_cast<std::uint8_t>(column));
  editColumns_ |= std::uint64_t{1} << column;
}

void RecordTable::SetColumn(int column, std::string_view value) {
  if (column < 1 || column > kColumnCount) Fail("Field '" + ColumnName(column) + "' not found");
  RequireEditing();
  const std::uint64_t bit = std::uint64_t{1} << column;
  // A column set again in the same row keeps only its later value, so a row
  // never holds more than 40 x 300 bytes.
  if ((editColumns_ & bit) != 0) {
    for (std::size_t cell = editCellStart_; cell < cellColumns_.size(); ++cell) {
      if (cellColumns_[cell] == column) {
        RemoveEditCell(cell);
        break;
      }
    }
  }
  const std::string_view stored = CutGbk(value, kCellBytes);
  if (stored.empty()) return;
  if ((editColumns_ & ~(bit - 1)) == 0) {
    // The usual case: columns filled in ascending order.
    text_.append(stored);
    cellEnds_.push_back(static_cast<std::uint16_t>(text_.size() - editTextStart_));
    cellColumns_.push_back(static_cast<std::uint8_t>(column));
    editColumns_ |= bit;
    return;
  }
  std::size_t cell = editCellStart_;
  while (cellColumns_[cell] < column) ++cell;
  InsertEditCell(cell, column, stored);
}

void RecordTable::Post() {
  RequireEditing();
  rows_.push_back(Row{editTextStart_, static_cast<std::uint32_t>(editCellStart_),
                      static_cast<std::uint32_t>(cellEnds_.size() - editCellStart_)});
  editing_ = false;
}

void RecordTable::Cancel() {
  if (!editing_) return;
  text_.resize(editTextStart_);
  cellEnds_.resize(editCellStart_);
  cellColumns_.resize(editCellStart_);
  editing_ = false;
}

std::size_t RecordTable::RecordCount() const { return rows_.size(); }

std::string_view RecordTable::Cell(std::size_t row, int column) const {
  if (row >= rows_.size()) return {};
  const Row& r = rows_[row];
  const auto first = cellColumns_.begin() + r.firstCell;
  const auto last = first + r.cellCount;
  const auto found = std::lower_bound(first, last, column);
  if (found == last || *found != column) return {};
  const auto cell = static_cast<std::size_t>(found - cellColumns_.begin());
  const std::size_t begin = CellBegin(r.firstCell, cell);
  return std::string_view(text_).substr(r.textStart + begin, cellEnds_[cell] - begin);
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

void RecordTable::Reserve(std::size_t rows, std::size_t textBytes) {
  // A value takes at least one byte of text, a row at most 40 values.
  const std::size_t cells = std::min(textBytes, rows * kColumnCount);
  text_.reserve(text_.size() + textBytes);
  cellEnds_.reserve(cellEnds_.size() + cells);
  cellColumns_.reserve(cellColumns_.size() + cells);
  rows_.reserve(rows_.size() + rows);
}

std::size_t RecordTable::MemoryBytes() const {
  return text_.capacity() + cellEnds_.capacity() * sizeof(std::uint16_t) +
         cellColumns_.capacity() * sizeof(std::uint8_t) + rows_.capacity() * sizeof(Row);
}

}  // namespace billprint
