// SPDX-License-Identifier: Apache-2.0
#include "job/record_line_form.h"

#include <string>

#include "statement/gbk_text.h"

namespace billprint {
namespace {

// The line without the blanks after its last byte (the splitters ignore them).
std::string_view WithoutTrailingBlanks(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
  return line.substr(0, end);
}

}  // namespace

RecordForm ReadRecordForm(std::string_view line, char delimiter, char quote, bool headerRecord) {
  const std::string_view text = WithoutTrailingBlanks(line);
  if (text.empty() || text.front() != quote) return {false, 0, 1};
  // A field runs from just after its opening quote to the next separator:
  // D Q for a header record, D for the other records.
  std::string separator(1, delimiter);
  if (headerRecord) separator.push_back(quote);
  std::size_t start = 1;  // 0-based offset of the current field's value
  int fields = 0;
  for (;;) {
    const std::string_view rest = text.substr(start);
    const std::size_t p = FindGbk(rest, separator);                // 1-based, 0 when none
    const std::size_t end = p == 0 ? text.size() : start + p - 1;  // offset of D (or the end)
    ++fields;
    // The field must close with its own quote right before D (or the line's end).
    if (end <= start || text[end - 1] != quote) return {false, 0, end == 0 ? 1 : end};
    if (p == 0) break;
    if (headerRecord) {
      start = end + 2;  // past D Q
    } else {
      // The next field opens with Q right after D.
      if (end + 1 >= text.size() || text[end + 1] != quote) return {false, 0, end + 2};
      start = end + 2;
    }
  }
  return {true, fields, 0};
}

std::optional<DelimiterAndQuote> InferDelimiterAndQuote(std::string_view line, bool headerRecord) {
  const std::string_view text = WithoutTrailingBlanks(line);
  if (text.size() < 7 || text[0] != text[2]) return std::nullopt;
  const DelimiterAndQuote pair{text[3], text[0]};
  const auto isSeparatorByte = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 32 && byte < 127 && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') &&
           !(c >= 'A' && c <= 'Z');
  };
  if (!isSeparatorByte(pair.delimiter) || !isSeparatorByte(pair.quote) ||
      pair.delimiter == pair.quote) {
    return std::nullopt;
  }
  if (!ReadRecordForm(text, pair.delimiter, pair.quote, headerRecord).clean) return std::nullopt;
  return pair;
}

}  // namespace billprint
