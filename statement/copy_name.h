// SPDX-License-Identifier: Apache-2.0
#pragma once
// The name the preview proposes for a saved copy of a statement, so that
// each investor's copy gets a name of its own: "对账单_<fund account>_<start>-<end>"
// from header fields 10, 30 and 31 of the job's header record (a missing
// date is left out with its dash), GBK, without ".pdf".
#include <string>

#include "statement/statement_data.h"

namespace billprint {

// Empty when the job has no header record or the record no fund account.
// Characters a file name cannot hold ("/", control characters) become "_".
std::string StatementCopyName(const StatementData& data);

}  // namespace billprint
