// SPDX-License-Identifier: Apache-2.0
#include "statement/header_record.h"

#include <string>

#include "statement/gbk_text.h"

namespace billprint {

namespace {

char AsciiUpper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte; }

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
    const bool doubleByte =
        IsGbkLeadByte(static_cast<unsigned char>(value[i])) && i + 1 < value.size();
    const std::size_t length = doubleByte ? 2 : 1;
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

  std::string_view rest = line;
  int number = 1;
  while (!rest.empty()) {
    const std::size_t p = FindGbk(rest, pattern);
    if (p == 0) break;
    const std::string_view raw = p > 2 ? rest.substr(0, p - 2) : std::string_view{};
    const std::string value = RemoveQuotes(TrimBlanks(raw), quote);
    if (field) field(number, value);
    // The delimiter and the next field's opening quote go with the value.
    rest = TrimBlanks(rest.substr(p + 1 < rest.size() ? p + 1 : rest.size()));
    ++number;
  }
  if (!rest.empty() && lastField) {
    // The final closing quote is dropped; no other quote is removed.
    lastField(TrimBlanks(rest.substr(0, rest.size() - 1)));
  }
}

}  // namespace billprint
