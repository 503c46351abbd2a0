// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two control lines: line 0 the layout, line 1 the output mode.
#include "layouts/layout_registry.h"
#include "statement/job_line_source.h"

namespace billprint {

// The layout whose code is line 0 trimmed; nullptr when it names none.
const LayoutEntry* ReadLayout(const JobLineSource& lines);
// Line 1 trimmed equals "1": preview; anything else prints.
bool ReadPreviewMode(const JobLineSource& lines);

}  // namespace billprint
