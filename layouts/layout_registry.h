// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every statement layout a job can ask for, in one table: the code that line
// 0 of a job file gives, the report class that lays it out, its bindings and
// the name people know it by. The job run, billprint-check, the renderers and
// every message that lists the layouts read this table; adding a layout adds
// one row (layout_registry.cpp).
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "layouts/layout_bindings.h"
#include "layouts/statement_report.h"
#include "statement/report_parameters.h"

namespace billprint {

struct LayoutEntry {
  std::string_view code;       // line 0 of a job file, trimmed
  std::string_view name;       // what the manual pages and the guides call it
  std::string_view className;  // the report class
  std::unique_ptr<StatementReport> (*create)();
  const LayoutBindings& (*bindings)();
};

// Every layout, in the order of their codes.
std::span<const LayoutEntry> Layouts();
// The layout whose code is code (compared byte for byte); nullptr for none.
const LayoutEntry* FindLayout(std::string_view code);
// The layout's report with its parameters set.
std::unique_ptr<StatementReport> CreateReport(const LayoutEntry& layout,
                                              const ReportParameters& parameters);
// The codes as the messages list them: "0", "1" or "2" (with the quotes).
std::string LayoutCodesText();

}  // namespace billprint
