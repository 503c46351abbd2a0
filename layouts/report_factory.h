#pragma once
// The layout kinds of line 0 of a job file and the report of each.
#include <memory>

#include "layouts/layout_bindings.h"
#include "layouts/statement_report.h"

namespace billprint {

enum class LayoutKind { None, PreprintedForm, FundTransaction, FundAccount };

// The report of a layout kind; nullptr for LayoutKind::None.
std::unique_ptr<StatementReport> CreateReport(LayoutKind kind);
// The bindings of a layout kind (which header fields it shows, and where);
// nullptr for LayoutKind::None.
const LayoutBindings* BindingsOf(LayoutKind kind);

}  // namespace billprint
