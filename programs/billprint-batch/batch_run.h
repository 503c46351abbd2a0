// SPDX-License-Identifier: Apache-2.0
#pragma once
// One statement run of billprint-batch: every job of the run's shard rendered
// to its PDF on the worker processes, complete PDFs skipped unless forced.
#include "programs/billprint-batch/batch_options.h"

namespace billprint {

// Exit status: 0 no job failed, 1 a job failed or the run was stopped by
// SIGINT, SIGTERM or SIGHUP, 2 the output folder or the report cannot be made.
int RunBatch(const BatchOptions& options);

}  // namespace billprint
