#pragma once
// The shared steps of a layout whose bands are not designed yet: find the
// header record and load both record tables, so that a job fails the same way
// (a record of more than 40 fields) whichever layout it names.
#include "layouts/engine/design.h"
#include "layouts/statement_report.h"

namespace billprint {

const ReportDesign& UndesignedLayout();
void LoadStatementData(StatementData& data);

}  // namespace billprint
