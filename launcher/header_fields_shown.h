#pragma once
// The header fields each layout prints, by field number, and whether it
// prints the record's final field (the last-field value).
#include <vector>

#include "layouts/statement_report.h"

namespace billprint {

// Ascending field numbers; empty for LayoutKind::None.
std::vector<int> HeaderFieldsShown(LayoutKind kind);
bool ShowsLastFieldValue(LayoutKind kind);

}  // namespace billprint
