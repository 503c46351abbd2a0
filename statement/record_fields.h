// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a record line is cut into fields, for the record tables, the header
// record and the checks of billprint-check alike, so that they never
// disagree. A field runs from where the one before it ended to the next
// separator (D for a holding or transaction record, D Q for the header
// record), which is looked for whole GBK characters at a time: the trail byte
// of a double-byte character never begins one. The byte before the separator
// (the closing quote, when the line is well formed) and the byte after D (the
// next field's opening quote) are dropped, blanks after them skipped; the
// final field runs to the line's end and loses its last byte. The first field
// keeps its opening quote.
#include <cstddef>
#include <string_view>

#include "statement/gbk_text.h"

namespace billprint {

struct RecordField {
  // The field's bytes from where it starts up to its separator (or the end
  // of the line): kept and the byte the split drops after it.
  std::string_view raw;
  // What the field holds before trimming: raw without its last byte.
  std::string_view kept;
  bool final = false;  // the field that runs to the end of the line
};

// Calls take(const RecordField&) for every field of line, in order.
template <typename Take>
void SplitRecordFields(std::string_view line, std::string_view separator, Take&& take) {
  std::string_view rest = line;
  while (!rest.empty()) {
    const std::size_t p = FindGbk(rest, separator);  // 1-based, 0 when none
    if (p == 0) {
      take(RecordField{rest, rest.substr(0, rest.size() - 1), true});
      return;
    }
    take(RecordField{rest.substr(0, p - 1), p > 2 ? rest.substr(0, p - 2) : std::string_view{},
                     false});
    // The separator's first byte and the byte after it go with the field.
    rest = TrimBlanks(rest.substr(p + 1 < rest.size() ? p + 1 : rest.size()));
  }
}

}  // namespace billprint
