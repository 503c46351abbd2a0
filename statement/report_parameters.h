// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report parameters that the job run hands to a statement report before
// a run, as one value: where the data lines are, how record lines are
// delimited and quoted, the print date, and the launcher's wrapping surface.
#include <cstdint>
#include <string>

#include "statement/job_line_source.h"
#include "statement/wrapping_surface.h"

namespace billprint {

struct ReportParameters {
  const JobLineSource* jobLines = nullptr;
  std::int32_t firstDataLine = 4;
  // The last data line; below 0, the job's last line.
  std::int32_t lastDataLine = -1;
  std::string delimiter = ",";
  std::string quote = "\"";
  // "yyyymmdd"; empty means today's date from the system clock.
  std::string printDate;
  // The launcher's wrapping surface (MemoText); none: the report's own.
  WrappingSurface* memoText = nullptr;
};

}  // namespace billprint
