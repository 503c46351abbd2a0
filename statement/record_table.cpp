#include "statement/record_table.h"

#include <limits>
#include <utility>

#include "statement/billprint_error.h"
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
  cells_ = std::vector<CellRef>();
  rows_ = std::vector<Row>();
  cursor_ = 0;
}

void RecordTable::Append() {
  if (!active_) Fail("Cannot perform this operation on a closed dataset");
  if (editing_) Post();  // a row still being edited is stored first
  editing_ = true;
  editTextStart_ = text_.size();
  editCellStart_ = cells_.size();
}

void RecordTable::SetField(std::string_view columnName, std::string_view value) {
  const int column = ColumnNumber(columnName);
  if (column == 0) Fail("Field '" + std::string(columnName) + "' not found");
  SetColumn(column, value);
}

void RecordTable::SetColumn(int column, std::string_view value) {
  if (column < 1 || column > kColumnCount) Fail("Field '" + ColumnName(column) + "' not found");
  RequireEditing();
  const std::string_view stored = CutGbk(value, kCellBytes);
  // A column set twice in one row keeps its later value: drop the earlier cell
  // when it is the last one stored (the usual case), else the later one wins on reading.
  if (cells_.size() > editCellStart_ && cells_.back().column == column &&
      cells_.back().offset + cells_.back().length == text_.size()) {
    text_.resize(cells_.back().offset);
    cells_.pop_back();
  }
  if (stored.empty()) {
    // An empty cell needs storing only to hide an earlier value of its column.
    bool hidesValue = false;
    for (std::size_t i = editCellStart_; i < cells_.size(); ++i) {
      if (cells_[i].column == column) hidesValue = true;
    }
    if (!hidesValue) return;
  }
  if (text_.size() + stored.size() > std::numeric_limits<std::uint32_t>::max()) {
    Fail("Out of memory");
  }
  cells_.push_back(CellRef{static_cast<std::uint32_t>(text_.size()),
                           static_cast<std::uint16_t>(stored.size()),
                           static_cast<std::uint8_t>(column)});
  text_.append(stored);
}

void RecordTable::Post() {
  RequireEditing();
  rows_.push_back(Row{static_cast<std::uint32_t>(editCellStart_),
                      static_cast<std::uint32_t>(cells_.size() - editCellStart_)});
  editing_ = false;
}

void RecordTable::Cancel() {
  if (!editing_) return;
  text_.resize(editTextStart_);
  cells_.resize(editCellStart_);
  editing_ = false;
}

std::size_t RecordTable::RecordCount() const { return rows_.size(); }

std::string_view RecordTable::Cell(std::size_t row, int column) const {
  if (row >= rows_.size()) return {};
  const Row& r = rows_[row];
  // The latest cell of the column wins.
  for (std::size_t i = r.firstCell + r.cellCount; i > r.firstCell; --i) {
    const CellRef& cell = cells_[i - 1];
    if (cell.column == column) return std::string_view(text_).substr(cell.offset, cell.length);
  }
  return {};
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

std::size_t RecordTable::MemoryBytes() const {
  return text_.capacity() + cells_.capacity() * sizeof(CellRef) + rows_.capacity() * sizeof(Row);
}

}  // namespace billprint
