// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/progress_line.h"

#include <cmath>
#include <cstdio>

namespace billprint {

// Formats a run's counts and elapsed time as one line of text, leaving out whatever the total or
// the clock cannot support yet.
std::string DurationText(double seconds) {
  // Rounded before the unit is chosen, so 59.6 gives "1 min 00 s", not "60 s".
  const long whole = std::lround(seconds < 0 ? 0 : seconds);
  char text[48];
  if (whole < 60) {
    std::snprintf(text, sizeof(text), "%ld s", whole);
  } else if (whole < 3600) {
    std::snprintf(text, sizeof(text), "%ld min %02ld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof(text), "%ld h %02ld min", whole / 3600, whole / 60 % 60);
  }
  return text;
}

std::string ProgressLine(const ProgressCounts& counts, double seconds) {
  const long done = counts.Done();
  char text[256];
  std::string line;
  if (counts.total) {
    // A total counted too low is raised to done, which keeps the percentage within 100.
    const long total = *counts.total > done ? *counts.total : done;
    // Division rounds down, so 999 of 1000 shows 99%; a run without jobs shows 100%.
    const long percent = total > 0 ? done * 100 / total : 100;
    std::snprintf(text, sizeof(text), "%ld/%ld job%s (%ld%%)", done, total, total == 1 ? "" : "s",
                  percent);
  } else {
    std::snprintf(text, sizeof(text), "%ld job%s", done, done == 1 ? "" : "s");
  }
  line += text;
  std::snprintf(text, sizeof(text), ": %ld printed, %ld skipped, %ld failed, %ld no layout",
                counts.printed, counts.skipped, counts.failed, counts.noLayout);
  line += text;
  std::snprintf(text, sizeof(text), "; %.1f statements/s",
                seconds > 0 ? static_cast<double>(counts.printed) / seconds : 0.0);
  line += text;
  if (counts.total && done > 0 && seconds > 0) {
    const long left = *counts.total > done ? *counts.total - done : 0;
    // With 120 of 1000 jobs done in 3 s, 880 * 3 / 120 gives 22 s.
    line += ", " + DurationText(static_cast<double>(left) * seconds / static_cast<double>(done)) +
            " left";
  }
  return line;
}

}  // namespace billprint
