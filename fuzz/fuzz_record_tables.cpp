// SPDX-License-Identifier: Apache-2.0
// Fuzz target: loading the holding and transaction records into the two
// record tables. The first input byte is the delimiter as the command line
// would carry it (byte 16 of argument 2); the rest is the job file. Each row is
// checked against a plain reading of the table splitter, and a record of more
// than 40 fields must fail with the table's own message.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/billprint_error.h"
#include "fuzz/fuzz_check.h"
#include "job/command_line.h"
#include "job/job_lines.h"
#include "statement/gbk_text.h"
#include "statement/statement_data.h"

namespace {

using billprint::RecordTable;

bool IsBlank(char byte) { return static_cast<unsigned char>(byte) <= 32; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Offset of the first delimiter that is not inside a double-byte or
// four-byte character, npos if none.
std::size_t FindDelimiter(std::string_view text, char delimiter) {
  for (std::size_t i = 0; i < text.size(); i += billprint::GbkCharLength(text, i)) {
    if (text[i] == delimiter) return i;
  }
  return std::string_view::npos;
}

std::string_view Cut300(std::string_view value) {
  std::size_t kept = 0;
  while (kept < value.size()) {
    const std::size_t length = billprint::GbkCharLength(value, kept);
    if (kept + length > RecordTable::kCellBytes) break;
    kept += length;
  }
  return value.substr(0, kept);
}

// The cells a record line fills, column 1 first.
std::vector<std::string_view> ReferenceCells(std::string_view rest, char delimiter) {
  std::vector<std::string_view> cells;
  while (!rest.empty()) {
    const std::size_t at = FindDelimiter(rest, delimiter);
    if (at == std::string_view::npos) {
      cells.push_back(Cut300(Trim(rest.substr(0, rest.size() - 1))));
      break;
    }
    // at is the 0-based offset: the value is the first at - 1 bytes.
    cells.push_back(Cut300(Trim(at >= 2 ? rest.substr(0, at - 1) : std::string_view{})));
    rest = Trim(rest.substr(at + 2 <= rest.size() ? at + 2 : rest.size()));
  }
  return cells;
}

struct ExpectedTable {
  std::vector<std::vector<std::string_view>> rows;
};

void CheckTable(const RecordTable& table, const ExpectedTable& expected) {
  FUZZ_CHECK(table.Active());
  FUZZ_CHECK(table.RecordCount() == expected.rows.size());
  for (std::size_t row = 0; row < expected.rows.size(); ++row) {
    const std::vector<std::string_view>& cells = expected.rows[row];
    for (int column = 1; column <= RecordTable::kColumnCount; ++column) {
      const std::size_t index = static_cast<std::size_t>(column - 1);
      const std::string_view want = index < cells.size() ? cells[index] : std::string_view{};
      FUZZ_CHECK(table.Cell(row, column) == want);
    }
    FUZZ_CHECK(table.Cell(row, 0).empty() && table.Cell(row, 41).empty());
  }
  FUZZ_CHECK(table.Cell(expected.rows.size(), 1).empty());
}

// Walks a table with its cursor, as the page model does.
void WalkTable(RecordTable& table) {
  std::size_t seen = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    FUZZ_CHECK(table.FieldValue(2) == table.Cell(table.RecNo(), 2));
    ++seen;
  }
  FUZZ_CHECK(seen == table.RecordCount());
  FUZZ_CHECK(table.FieldValue(1).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const billprint::JobArguments job =
      billprint::ReadCommandLine({"job", std::string(15, 'x') + static_cast<char>(data[0])});
  const billprint::JobLines lines =
      billprint::JobLines::FromText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

  billprint::StatementData statement;
  billprint::ReportParameters parameters;
  parameters.jobLines = &lines;
  parameters.delimiter = job.delimiter;
  statement.SetParameters(parameters);

  // What the tables should hold, and which record (if any) should fail.
  ExpectedTable holdings;
  ExpectedTable trades;
  std::string failure;
  for (int i = 4; i < lines.LineCount() && failure.empty(); ++i) {
    const std::string_view line = lines.Line(i);
    if (line.size() < 2 || (line[1] != '2' && line[1] != '3')) continue;
    const std::vector<std::string_view> cells = ReferenceCells(line, job.delimiter[0]);
    if (cells.size() > static_cast<std::size_t>(RecordTable::kColumnCount)) {
      failure =
          std::string(line[1] == '2' ? "mdtTemp2" : "mdtTemp3") + ": Field 'c_col41' not found";
      break;
    }
    (line[1] == '2' ? holdings : trades).rows.push_back(cells);
  }

  for (int run = 0; run < 2; ++run) {  // a second run (a print from the preview) does it again
    statement.CreateRecordTables();
    try {
      statement.LoadRecordTables();
      FUZZ_CHECK(failure.empty());
    } catch (const billprint::BillprintError& error) {
      FUZZ_CHECK(error.what() == failure);
    }
    FUZZ_CHECK(statement.FHoldingsTable->Name() == "mdtTemp2");
    FUZZ_CHECK(statement.FTradesTable->Name() == "mdtTemp3");
    CheckTable(*statement.FHoldingsTable, holdings);
    CheckTable(*statement.FTradesTable, trades);
    WalkTable(*statement.FHoldingsTable);
    WalkTable(*statement.FTradesTable);
  }
  statement.ReleaseRecordTables();
  FUZZ_CHECK(!statement.FHoldingsTable && !statement.FTradesTable);
  return 0;
}
