// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two control lines: line 0 the layout, line 1 the output mode.
#include <string>

#include "layouts/layout_registry.h"
#include "statement/job_line_source.h"

namespace billprint {

// The layout whose code is line 0 trimmed; nullptr when it names none.
const LayoutEntry* ReadLayout(const JobLineSource& lines);
// Line 1 trimmed equals "1": preview; anything else prints.
bool ReadPreviewMode(const JobLineSource& lines);

// Why a job whose line 0 names no layout lays nothing out, as the programs
// say it: "line 0 of PATH names no layout ("0", "1" or "2")", and for a line 0
// that starts with a UTF-8 byte order mark (an editor's UTF-8 file) "PATH:
// line 0 begins with a byte order mark, so it names no layout (...)". Without
// a path (empty): "line 0 names no layout (...)" and "line 0 begins with ...".
std::string NoLayoutText(const JobLineSource& lines, const std::string& path);

}  // namespace billprint
