// SPDX-License-Identifier: Apache-2.0
#include "job/control_lines.h"

#include "statement/gbk_text.h"

namespace billprint {

const LayoutEntry* ReadLayout(const JobLineSource& lines) {
  return FindLayout(TrimBlanks(lines.Line(0)));
}

bool ReadPreviewMode(const JobLineSource& lines) { return TrimBlanks(lines.Line(1)) == "1"; }

std::string NoLayoutText(const JobLineSource& lines, const std::string& path) {
  const std::string codes = " names no layout (" + LayoutCodesText() + ")";
  // Compared on the untrimmed line, so a mark that follows a blank gets the plain wording.
  if (lines.Line(0).substr(0, 3) == "\xEF\xBB\xBF") {
    return (path.empty() ? std::string() : path + ": ") +
           "line 0 begins with a byte order mark (job files are GBK text without one), so it" +
           codes;
  }
  return (path.empty() ? std::string("line 0") : "line 0 of " + path) + codes;
}

}  // namespace billprint
