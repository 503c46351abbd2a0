// SPDX-License-Identifier: Apache-2.0
#pragma once
// --report is an output like billprint-render's: it is refused before
// anything is written when it would overwrite a job of the run (a job file
// named, a *.job file of a folder named) or a --from list, when it is a
// symbolic link, a folder or another kind of file no output is written to,
// and when it is a device ("-" writes the report to standard output).
#include "programs/billprint-batch/batch_options.h"

namespace billprint {

// Throws UsageError with billprint-render's words for its outputs.
void RefuseReportPath(const BatchOptions& options);
// The same rules for --index and --metrics, which are files (renamed into
// place) and never standard output, nor the report or each other.
void RefuseIndexAndMetricsPaths(const BatchOptions& options);

}  // namespace billprint
