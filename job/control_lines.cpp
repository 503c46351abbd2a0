// SPDX-License-Identifier: Apache-2.0
#include "job/control_lines.h"

#include "statement/gbk_text.h"

namespace billprint {

const LayoutEntry* ReadLayout(const JobLineSource& lines) {
  return FindLayout(TrimBlanks(lines.Line(0)));
}

bool ReadPreviewMode(const JobLineSource& lines) { return TrimBlanks(lines.Line(1)) == "1"; }

}  // namespace billprint
