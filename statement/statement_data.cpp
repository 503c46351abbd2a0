// SPDX-License-Identifier: Apache-2.0
#include "statement/statement_data.h"

#include <cstdint>
#include <stdexcept>

#include "common/billprint_error.h"
#include "statement/gbk_text.h"
#include "statement/record_fields.h"

namespace billprint {

namespace {

// A job line reads as at most its first 4096 bytes, never half a double-byte character.
constexpr std::size_t kJobLineBytes = 4096;

// The record-type character: a line's second byte.
bool HasRecordType(std::string_view line, char type) { return line.size() >= 2 && line[1] == type; }

}  // namespace

// The smaller of FLastDataLine and the job's last index: in a job of 10 lines, 50 gives 9 and 7
// gives 7. Without a job the result is at most -1.
std::int64_t StatementData::LastReadableDataLine() const {
  // Lines past the job's end read empty and hold no record.
  const std::int64_t lastLine = FJobLines != nullptr ? FJobLines->LineCount() - 1 : -1;
  return FLastDataLine < lastLine ? FLastDataLine : lastLine;
}

StatementData::StatementData() = default;

StatementData::~StatementData() = default;

// A negative last line becomes the job's last index here, so lines the job gains later are not
// seen; without a job it stays negative. The job and the surface are kept as plain pointers and
// must outlive the runs that use them.
void StatementData::SetParameters(const ReportParameters& parameters) {
  FJobLines = parameters.jobLines;
  FFirstDataLine = parameters.firstDataLine;
  FLastDataLine = parameters.lastDataLine >= 0 || FJobLines == nullptr ? parameters.lastDataLine
                                                                       : FJobLines->LineCount() - 1;
  FDelimiter = parameters.delimiter;
  FQuote = parameters.quote;
  FMemoText = parameters.memoText;
}

std::string_view StatementData::JobLine(std::int32_t index) const {
  if (FJobLines == nullptr || index < 0 || index >= FJobLines->LineCount()) return {};
  return CutGbk(FJobLines->Line(index), kJobLineBytes);
}

// Takes the first line in range whose second byte is the character 1. When there is none,
// FHeaderLineIndex keeps its earlier value.
void StatementData::FindHeaderRecord() {
  if (FLastDataLine < FFirstDataLine) return;
  const std::int64_t last = LastReadableDataLine();
  for (std::int64_t i = FFirstDataLine; i <= last; ++i) {
    const auto index = static_cast<std::int32_t>(i);
    if (HasRecordType(JobLine(index), '1')) {
      FHeaderLineIndex = index;
      return;
    }
  }
}

// The name and address rules share one surface, each clearing it first. The address rule also
// stacks the name labels, using the first one's height at that moment, so the name's caption
// counts only if field 4 has come before field 5.
void StatementData::SplitHeaderRecord(std::string_view line, const MailingBlockLabels& labels,
                                      const HeaderFieldRule& mapping,
                                      const LastFieldRule& lastField) {
  WrappingSurface& surface = MemoText();
  const HeaderFieldRule dispatch = [&](int number, std::string_view value) {
    switch (number) {
      case 4:
        FillRecipientName(value, surface, labels);
        break;
      case 5:
        FillRecipientAddress(value, surface, labels);
        break;
      case 6:
        FillPostcode(value, labels);
        break;
      default:
        // Without a mapping, the fields outside the mailing block are dropped.
        if (mapping) mapping(number, value);
        break;
    }
  };
  SplitHeaderFields(line, FDelimiter, FQuote, dispatch, lastField);
}

void StatementData::CreateRecordTables() {
  // A pair that no after-print event released (a preview, a failed run) is freed here.
  ReleaseRecordTables();
  FHoldingsTable = std::make_unique<RecordTable>("mdtTemp2");
  FTradesTable = std::make_unique<RecordTable>("mdtTemp3");
  FHoldingsTable->Open();
  FTradesTable->Open();
}

RecordTable* StatementData::TargetTable(std::string_view line) const {
  if (HasRecordType(line, '2')) return FHoldingsTable.get();
  if (HasRecordType(line, '3')) return FTradesTable.get();
  return nullptr;
}

// Rows are added to what the tables already hold, so a second call without CreateRecordTables in
// between can store records twice.
void StatementData::LoadRecordTables() {
  // Both must exist, because a null table would equal the null target of a line that is no record.
  if (!FHoldingsTable || !FTradesTable) {
    throw std::logic_error("LoadRecordTables: the record tables have not been created");
  }
  if (FLastDataLine < FFirstDataLine) return;
  const std::int64_t last = LastReadableDataLine();

  // A first pass sizes both tables: a row's values are never longer than its line.
  std::size_t holdingRows = 0, holdingBytes = 0, tradeRows = 0, tradeBytes = 0;
  // No line is released in this pass, since the second one reads them all again.
  for (std::int64_t i = FFirstDataLine; i <= last; ++i) {
    const std::string_view line = JobLine(static_cast<std::int32_t>(i));
    const RecordTable* target = TargetTable(line);
    if (target == FHoldingsTable.get()) {
      ++holdingRows;
      holdingBytes += line.size();
    } else if (target == FTradesTable.get()) {
      ++tradeRows;
      tradeBytes += line.size();
    }
  }
  FHoldingsTable->Reserve(holdingRows, holdingBytes);
  FTradesTable->Reserve(tradeRows, tradeBytes);

  // Releasing covers every line before index, the header record included once it is passed. With a
  // store that gives lines back, the header must therefore be split before loading. The line at
  // index itself is not released, so its view stays usable while it is split.
  for (std::int64_t i = FFirstDataLine; i <= last; ++i) {
    const auto index = static_cast<std::int32_t>(i);
    // The run reads no line again once its record is in a table.
    if (FJobLines != nullptr && index > 0) FJobLines->LinesReadBefore(index);
    const std::string_view line = JobLine(index);
    RecordTable* target = TargetTable(line);
    if (target == nullptr) continue;  // header record, other types, lines under two bytes
    target->Append();
    try {
      SplitTableLine(line, FDelimiter, *target);
    } catch (const BillprintError& error) {
      // The row being appended is not posted; the table keeps its earlier rows.
      target->Cancel();
      int fields = 0;
      // The split stopped at field 41, so the fields are counted afresh: with 43 of them the
      // table's error names c_col41 while Place() says 43.
      SplitRecordFields(line, FDelimiter, [&](const RecordField&) { ++fields; });
      if (fields <= RecordTable::kColumnCount) throw;
      throw RecordLoadError(error.what(),
                            "line " + std::to_string(index) + ": " +
                                TooManyFieldsText(target == FHoldingsTable.get(), fields));
    } catch (...) {
      // Leaves edit mode on other failures too; otherwise the next Append would post the
      // half-filled row.
      target->Cancel();
      throw;
    }
    target->Post();
  }
}

std::string TooManyFieldsText(bool holding, int fields) {
  return std::string(holding ? "holding" : "transaction") + " record has " +
         std::to_string(fields) + " fields, more than " + std::to_string(RecordTable::kColumnCount);
}

// With a comma as delimiter, "2","ABC","9" fills column 1 with "2 (its opening quote stays),
// column 2 with ABC and column 3 with 9. The opening quotes of later fields go with the delimiter,
// the closing ones with the byte dropped from each field.
void StatementData::SplitTableLine(std::string_view line, std::string_view delimiter,
                                   RecordTable& table) {
  int column = 1;
  SplitRecordFields(line, delimiter, [&](const RecordField& field) {
    // The column count is not checked here: field 41 makes SetColumn throw, even when it is empty,
    // and that ends the split.
    table.SetColumn(column++, TrimBlanks(field.kept));
  });
}

// Does nothing when the tables are already gone. Pointers to the tables and views obtained from
// Cell must not be used afterwards.
void StatementData::ReleaseRecordTables() {
  if (FHoldingsTable) {
    FHoldingsTable->Close();
    FHoldingsTable.reset();
  }
  if (FTradesTable) {
    FTradesTable->Close();
    FTradesTable.reset();
  }
}

WrappingSurface& StatementData::MemoText() {
  return FMemoText != nullptr ? *FMemoText : ownSurface_;
}

}  // namespace billprint
