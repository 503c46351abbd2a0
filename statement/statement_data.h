// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every statement layout does with the job's data lines at the start of
// each report run: the report parameters the launcher sets, the header record
// with its mailing block, and the two record tables.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/billprint_error.h"
#include "statement/header_record.h"
#include "statement/job_line_source.h"
#include "statement/mailing_block.h"
#include "statement/record_table.h"
#include "statement/report_parameters.h"
#include "statement/wrapping_surface.h"

namespace billprint {

// "holding record has 41 fields, more than 40" (transaction for a record of
// type "3"): a record that no table can take, in the words of the job checker.
std::string TooManyFieldsText(bool holding, int fields);

// A record line that its table could not take (more than 40 fields). what()
// is the table's own error, as designed ("mdtTemp2: Field 'c_col41' not
// found"); Place() says where and why in the words of the job checker:
// "line 5: holding record has 41 fields, more than 40" (job lines from 0).
class RecordLoadError : public BillprintError {
 public:
  RecordLoadError(const std::string& tableError, std::string place)
      : BillprintError(tableError), place_(std::move(place)) {}
  const std::string& Place() const { return place_; }

 private:
  std::string place_;
};

class StatementData {
 public:
  StatementData();
  virtual ~StatementData();

  // Takes the report parameters (the F fields below) from one value.
  virtual void SetParameters(const ReportParameters& parameters);

  // Report parameters, set by the launcher before a run.
  const JobLineSource* FJobLines = nullptr;
  std::int32_t FFirstDataLine = 4;
  std::int32_t FLastDataLine = -1;
  std::string FDelimiter = ",";
  std::string FQuote = "\"";
  // The launcher's wrapping surface (MemoText); a report without one uses its own.
  WrappingSurface* FMemoText = nullptr;

  // Index of the header record in the job lines; 0 at creation, kept between runs.
  std::int32_t FHeaderLineIndex = 0;
  std::unique_ptr<RecordTable> FHoldingsTable;  // "mdtTemp2"
  std::unique_ptr<RecordTable> FTradesTable;    // "mdtTemp3"

  // Job line i as stored (at most 4096 bytes), empty when out of range.
  std::string_view JobLine(std::int32_t index) const;

  void FindHeaderRecord();
  // Splits line into fields: 4, 5 and 6 go to the mailing block, every other
  // number to mapping, the last-field value to lastField (may be empty).
  void SplitHeaderRecord(std::string_view line, const MailingBlockLabels& labels,
                         const HeaderFieldRule& mapping, const LastFieldRule& lastField);

  // Replaces any earlier pair (which is freed), creates and opens both tables.
  void CreateRecordTables();
  void LoadRecordTables();
  static void SplitTableLine(std::string_view line, std::string_view delimiter, RecordTable& table);
  void ReleaseRecordTables();

  WrappingSurface& MemoText();

 private:
  // The table a record line goes to by its record-type character; nullptr for none.
  RecordTable* TargetTable(std::string_view line) const;
  // FLastDataLine, or the job's last line when that comes first.
  std::int64_t LastReadableDataLine() const;

  WrappingSurface ownSurface_;
};

}  // namespace billprint
