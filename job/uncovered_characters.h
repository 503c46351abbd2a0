// SPDX-License-Identifier: Apache-2.0
#pragma once
// Characters of a job that no installed face can draw: they print as the
// missing-glyph box. Found once per character, at its first place (the
// record line and field), so that every program says the same of them:
// billprint and billprint-render warn on standard error, billprint-check
// reports a warning, and an archival PDF (which must not show the missing
// glyph) is refused.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "statement/job_line_source.h"

namespace billprint {

struct UncoveredCharacter {
  char32_t character = 0;
  int line = 0;   // the job line, from 0
  int field = 0;  // the field of its record, from 1
};

// The character of one GBK character (one, two or four bytes) that no face
// draws, or 0 when it is drawn.
using UncoveredFn = std::function<char32_t(std::string_view gbkCharacter)>;

// The record lines (header, holding and transaction records) from
// firstDataLine on, cut into fields as the statement cuts them (delimiter and
// quote one byte each).
std::vector<UncoveredCharacter> FindUncoveredCharacters(const JobLineSource& lines,
                                                        int firstDataLine, char delimiter,
                                                        char quote, const UncoveredFn& uncovered);

// "field 3: U+31350 is in no installed font: it prints as a missing-glyph
// box" (UTF-8; the line goes before it, as each program places it).
std::string UncoveredMessage(const UncoveredCharacter& found);
// "line 5: field 3: U+31350 ...".
std::string UncoveredLineMessage(const UncoveredCharacter& found);

}  // namespace billprint
