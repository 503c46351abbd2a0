// SPDX-License-Identifier: Apache-2.0
#include "layouts/statement_report.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "statement/dashed_date.h"

namespace billprint {
namespace {

[[noreturn]] void BindingError(const std::string& message) {
  throw BillprintError("Layout bindings: " + message);
}

// Compares addresses, not names, so only a component the band itself owns counts.
bool Contains(const Band& band, const Component& component) {
  for (const std::unique_ptr<Component>& own : band.Components()) {
    if (own.get() == &component) return true;
  }
  return false;
}

}  // namespace

// Looks up the bound labels once and keeps pointers to them for later runs. The bindings are kept
// by reference, so they must outlive the report.
StatementReport::StatementReport(const ReportDesign& design, const LayoutBindings& bindings)
    : Report(design), bindings_(bindings) {
  for (const std::string_view name : bindings.printDateLabels) {
    printDateLabels_.push_back(&BoundLabel(name));
  }
  for (const HeaderFieldBinding& field : bindings.headerFields) {
    // The prefix and suffix are converted to GBK here because FillHeaderFields joins them to the
    // record's values byte for byte.
    BoundField& bound = fields_.emplace_back(
        BoundField{field.number, Utf8ToGbk(field.prefix), Utf8ToGbk(field.suffix), {}});
    for (const std::string_view name : field.labels) bound.labels.push_back(&BoundLabel(name));
  }
  for (const std::string_view name : bindings.lastFieldLabels) {
    lastFieldLabels_.push_back(&BoundLabel(name));
  }
  // Every layout has the mailing block.
  mailingLabels_.reserve(6);
  for (const std::string_view name : kMailingLabelNames) {
    mailingLabels_.emplace_back(BoundLabel(name));
  }
  // These pointers lead into mailingLabels_, so that vector must not grow or be reassigned
  // afterwards; a reallocation would leave them dangling.
  mailingBlock_ = {&mailingLabels_[0], &mailingLabels_[1], &mailingLabels_[2],
                   &mailingLabels_[3], &mailingLabels_[4], &mailingLabels_[5]};
  for (const ListBinding& list : bindings.lists) CheckListBinding(list);
}

void StatementReport::SetParameters(const ReportParameters& parameters) {
  StatementData::SetParameters(parameters);
  FPrintDate = parameters.printDate;
}

StatementReport::~StatementReport() = default;

Component& StatementReport::BoundLabel(std::string_view name) {
  Component* label = FindComponent(name);
  if (label == nullptr) BindingError("no label named " + std::string(name));
  if (label->Design().kind != ItemKind::Label) {
    BindingError(std::string(name) + " is bound as a label but is none");
  }
  return *label;
}

// Checks the band first, because the membership test for each cell needs it. A column number of 0
// means the table has no such column.
void StatementReport::CheckListBinding(const ListBinding& list) {
  Band* band = FindBand(list.band);
  if (band == nullptr) BindingError("no list band named " + std::string(list.band));
  if (band->Type() != BandType::SubDetail) {
    BindingError(std::string(list.band) + " is bound as a list band but is none");
  }
  for (const CellBinding& binding : list.cells) {
    const Component* cell = FindComponent(binding.cell);
    if (cell == nullptr) BindingError("no data cell named " + std::string(binding.cell));
    if (cell->Design().kind != ItemKind::DbText) {
      BindingError(std::string(binding.cell) + " is bound as a data cell but is none");
    }
    if (!Contains(*band, *cell)) {
      BindingError(std::string(binding.cell) + " is not in its list band " +
                   std::string(list.band));
    }
    if (RecordTable::ColumnNumber(binding.column) == 0) {
      BindingError(std::string(binding.cell) + " is bound to " + std::string(binding.column) +
                   ", which no record table has");
    }
  }
}

std::string StatementReport::PrintDateText() const {
  if (!FPrintDate.empty()) return FPrintDate;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0: 125, 0 and 5 give "20250105".
  std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

void StatementReport::SetPrintDateLabels() {
  static const std::string prefix = Utf8ToGbk("打印日期：");
  const std::string text = prefix + FormatDashedDate(PrintDateText());
  for (Component* label : printDateLabels_) label->SetCaption(text);
}

// FindHeaderRecord comes first because FHeaderLineIndex is read below. A label whose field is not
// reported keeps its earlier caption, so a layout that wants blanks there calls ClearLabels before
// this.
void StatementReport::FillHeaderFields() {
  FindHeaderRecord();
  const HeaderFieldRule fieldRule = [this](int number, std::string_view value) {
    for (const BoundField& field : fields_) {
      // The search goes on after a match, so one field number may be bound more than once. With
      // the suffix " :", the value "A" becomes "A :" on each label of the binding.
      if (field.number != number) continue;
      std::string text = field.prefix;
      text.append(value).append(field.suffix);
      for (Component* label : field.labels) label->SetCaption(text);
    }
  };
  LastFieldRule lastFieldRule;
  // Without last-field labels the rule stays empty. A label may also be bound to a numbered field,
  // as QRLabel10 is to field 38 in the pre-printed form; the rule called later then sets the final
  // caption.
  if (!lastFieldLabels_.empty()) {
    lastFieldRule = [this](std::string_view value) {
      for (Component* label : lastFieldLabels_) label->SetCaption(value);
    };
  }
  SplitHeaderRecord(JobLine(FHeaderLineIndex), mailingBlock_, fieldRule, lastFieldRule);
}

// The earlier pair is released first, while its bands and cells can still be unbound. The data
// sets hold references to the tables, so the tables must exist before the sets are made.
void StatementReport::LoadStatementTables() {
  ReleaseStatementTables();
  CreateRecordTables();
  holdingsSet_ = std::make_unique<RecordTableDataSet>(*FHoldingsTable);
  tradesSet_ = std::make_unique<RecordTableDataSet>(*FTradesTable);
  LoadRecordTables();
}

DataSet* StatementReport::TableDataSet(StatementTable table) const {
  return table == StatementTable::Holdings ? holdingsSet_.get() : tradesSet_.get();
}

// Runs after LoadStatementTables; before it TableDataSet returns null and the lists would be bound
// to nothing. A band and its cells share one data set, so the cells read the row the band has
// reached.
void StatementReport::BindLists() {
  for (const ListBinding& list : bindings_.lists) {
    DataSet* dataSet = TableDataSet(list.table);
    BandByName(list.band).SetDataSet(dataSet);
    for (const CellBinding& binding : list.cells) {
      Component& cell = ComponentByName(binding.cell);
      cell.SetDataSet(dataSet);
      cell.SetDataField(binding.column);
    }
  }
}

// Goes from user to owner: bands and cells drop their raw pointers, then the data sets go, then
// the tables they refer to. Another order would leave dangling pointers or references for a while.
// Calling it again with nothing loaded does no harm to the sets, as resetting an empty pointer has
// no effect.
void StatementReport::ReleaseStatementTables() {
  for (const ListBinding& list : bindings_.lists) {
    BandByName(list.band).SetDataSet(nullptr);
    for (const CellBinding& binding : list.cells) ComponentByName(binding.cell).SetDataSet(nullptr);
  }
  holdingsSet_.reset();
  tradesSet_.reset();
  ReleaseRecordTables();
}

// Names are looked up on each call through ComponentByName and, unlike the bound labels, are not
// checked by the constructor.
void StatementReport::ClearLabels(const std::vector<std::string_view>& names) {
  for (const std::string_view name : names) ComponentByName(name).SetCaption({});
}

}  // namespace billprint
