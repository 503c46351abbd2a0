// SPDX-License-Identifier: Apache-2.0
#pragma once
// The progress line billprint-batch keeps on a terminal while it runs:
//   "120/1000 jobs (12%): 118 printed, 0 skipped, 2 failed, 0 no layout;
//    39.3 statements/s, 22 s left"
// written without the total or the time left when they are not known.
#include <optional>
#include <string>

namespace billprint {

struct ProgressCounts {
  long printed = 0;
  long skipped = 0;
  long failed = 0;
  long noLayout = 0;
  std::optional<long> total;  // the jobs of the run, when counted before it

  long Done() const { return printed + skipped + failed + noLayout; }
};

// seconds: since the run started. The rate is of statements printed; the
// time left is the jobs still to come at the pace of all jobs so far.
std::string ProgressLine(const ProgressCounts& counts, double seconds);

// A duration as the progress line gives it: "42 s", "3 min 05 s", "2 h 07 min".
std::string DurationText(double seconds);

}  // namespace billprint
