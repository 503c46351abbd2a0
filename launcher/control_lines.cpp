/*
 * Turns the first two job lines into settings by exact comparison after TrimBlanks, with a
 * fallback instead of an error for any other text.
 */
#include "launcher/control_lines.h"

#include <string_view>

#include "statement/gbk_text.h"

namespace billprint {

// "01" or an empty line gives None.
LayoutKind ReadLayoutKind(const JobLineSource& lines) {
  const std::string_view kind = TrimBlanks(lines.Line(0));
  if (kind == "0") return LayoutKind::PreprintedForm;
  if (kind == "1") return LayoutKind::FundTransaction;
  if (kind == "2") return LayoutKind::FundAccount;
  return LayoutKind::None;
}

bool ReadPreviewMode(const JobLineSource& lines) { return TrimBlanks(lines.Line(1)) == "1"; }

}  // namespace billprint
