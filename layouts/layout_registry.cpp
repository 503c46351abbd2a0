// SPDX-License-Identifier: Apache-2.0
#include "layouts/layout_registry.h"

#include <array>

#include "layouts/fund_account_design.h"
#include "layouts/fund_statement_report.h"
#include "layouts/fund_transaction_design.h"
#include "layouts/preprinted_form_design.h"
#include "layouts/preprinted_form_report.h"

namespace billprint {
namespace {

// Instantiated once per report class, this gives each row a plain function pointer of the type
// LayoutEntry::create holds. Each call makes a new report, which the caller owns.
template <typename ReportClass>
std::unique_ptr<StatementReport> Make() {
  return std::make_unique<ReportClass>();
}

// clang-format off
const std::array kLayouts{
  //          code  name                           report class            report                       bindings
  LayoutEntry{"0",  "pre-printed form statement",  "TfrmBillPrintSCDZD",   &Make<TfrmBillPrintSCDZD>,   &PreprintedFormBindings},
  LayoutEntry{"1",  "fund transaction statement",  "TfrmBillPrintJJJYDZD", &Make<TfrmBillPrintJJJYDZD>, &FundTransactionBindings},
  LayoutEntry{"2",  "fund account statement",      "TfrmBillPrintJJZHDZD", &Make<TfrmBillPrintJJZHDZD>, &FundAccountBindings},
};
// clang-format on

}  // namespace

// The view is of a constant table that lives as long as the program, so it may be kept, as may the
// pointers FindLayout returns.
std::span<const LayoutEntry> Layouts() { return kLayouts; }

const LayoutEntry* FindLayout(std::string_view code) {
  // The first match wins, so codes must be unique: a second row with the same code could never be
  // found here.
  for (const LayoutEntry& layout : kLayouts) {
    if (layout.code == code) return &layout;
  }
  return nullptr;
}

std::unique_ptr<StatementReport> CreateReport(const LayoutEntry& layout,
                                              const ReportParameters& parameters) {
  std::unique_ptr<StatementReport> report = layout.create();
  report->SetParameters(parameters);
  report->SetLayoutCode(layout.code);
  return report;
}

std::string LayoutCodesText() {
  std::string text;
  for (std::size_t i = 0; i < kLayouts.size(); ++i) {
    // The last separator differs: with three rows, i = 1 adds ", " and i = 2 adds " or ", giving
    // "0", "1" or "2". A single row gets no separator.
    if (i > 0) text += i + 1 == kLayouts.size() ? " or " : ", ";
    text += "\"" + std::string(kLayouts[i].code) + "\"";
  }
  return text;
}

}  // namespace billprint
