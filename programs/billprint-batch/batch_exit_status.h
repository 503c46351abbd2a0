// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exit statuses of billprint-batch. A scheduler tells them apart: a run
// stopped (or whose report was lost) is worth running again, a run that went
// through with failed statements would only fail them again, and a command
// line that cannot be used fails every shard alike.
namespace billprint {

inline constexpr int kBatchExitDone = 0;        // no job failed (printed, skipped or no layout)
inline constexpr int kBatchExitStopped = 1;     // stopped by a signal, or the report not written
inline constexpr int kBatchExitUsage = 2;       // bad usage, a refused report or output folder
inline constexpr int kBatchExitJobsFailed = 3;  // the run went through, and some jobs failed

}  // namespace billprint
