// SPDX-License-Identifier: Apache-2.0
#include "statement/header_record.h"

#include <string>

#include "statement/gbk_text.h"
#include "statement/record_fields.h"

namespace billprint {

namespace {

char AsciiUpper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

// Does text continue at offset i with pattern, ASCII letters compared without case?
bool MatchesAt(std::string_view text, std::size_t i, std::string_view pattern) {
  if (i + pattern.size() > text.size()) return false;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (AsciiUpper(text[i + k]) != AsciiUpper(pattern[k])) return false;
  }
  return true;
}

// Every occurrence of quote removed, letters compared without regard to case.
// Only whole characters are compared, so a trail byte that happens to equal the
// quote byte stays part of its double-byte character.
std::string RemoveQuotes(std::string_view value, std::string_view quote) {
  std::string result;
  result.reserve(value.size());
  std::size_t i = 0;
  while (i < value.size()) {
    if (!quote.empty() && MatchesAt(value, i, quote)) {
      i += quote.size();
      continue;
    }
    const std::size_t length = GbkCharLength(value, i);
    result.append(value.substr(i, length));
    i += length;
  }
  return result;
}

}  // namespace

void SplitHeaderFields(std::string_view line, std::string_view delimiter, std::string_view quote,
                       const HeaderFieldRule& field, const LastFieldRule& lastField) {
  std::string pattern;
  pattern.reserve(delimiter.size() + quote.size());
  pattern.append(delimiter).append(quote);

  int number = 1;
  SplitRecordFields(line, pattern, [&](const RecordField& split) {
    if (split.final) {
      // The final closing quote is dropped; no other quote is removed.
      if (lastField) lastField(TrimBlanks(split.kept));
      return;
    }
    if (field) field(number, RemoveQuotes(TrimBlanks(split.kept), quote));
    ++number;
  });
}

}  // namespace billprint
