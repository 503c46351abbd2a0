#pragma once
// The two control lines: line 0 the layout kind, line 1 the output mode.
#include "layouts/report_factory.h"
#include "statement/job_line_source.h"

namespace billprint {

// Line 0 trimmed compared with "0", "1", "2" in that order.
LayoutKind ReadLayoutKind(const JobLineSource& lines);
// Line 1 trimmed equals "1": preview; anything else prints.
bool ReadPreviewMode(const JobLineSource& lines);

}  // namespace billprint
