// SPDX-License-Identifier: Apache-2.0
#include "job/record_line_form.h"

#include <string>

#include "statement/gbk_text.h"
#include "statement/record_fields.h"

namespace billprint {
namespace {

// The line without the blanks after its last byte.
std::string_view WithoutTrailingBlanks(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
  return line.substr(0, end);
}

// Offset of the last character of text, whole GBK characters counted from
// its start; text is not empty.
std::size_t LastCharacterAt(std::string_view text) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) at = i;
  return at;
}

}  // namespace

RecordForm ReadRecordForm(std::string_view line, char delimiter, char quote, bool headerRecord) {
  if (line.empty() || line.front() != quote) return {false, 0, 1, false, 1};
  // The fields exactly as the record tables and the header record cut them.
  std::string separator(1, delimiter);
  if (headerRecord) separator.push_back(quote);
  RecordForm form{true, 0, 0, false, 0};
  int reading = 0;              // the field being read, from 1
  std::size_t separatorAt = 0;  // 0-based offset of the separator before the field
  bool ended = false;           // the final field was seen
  SplitRecordFields(line, separator, [&](const RecordField& field) {
    if (!form.clean) return;
    const auto offset = static_cast<std::size_t>(field.raw.data() - line.data());
    const bool first = form.fields == 0;
    ++form.fields;
    reading = form.fields;
    ended = field.final;
    // A holding or transaction record's field opens with the byte after D,
    // which the split drops as its opening quote.
    if (!first && !headerRecord && line[separatorAt + 1] != quote) {
      form = {false, 0, separatorAt + 2, false, reading};
      return;
    }
    // The value must close with its own quote: a character of one byte, not
    // the second byte of a double-byte character. The first field's value
    // starts after its opening quote.
    const std::string_view value = field.raw.substr(first ? 1 : 0);
    const std::size_t end = offset + field.raw.size();  // 0-based offset of the separator
    separatorAt = end;
    if (value.empty()) {
      form = {false, 0, end == 0 ? 1 : end, false, reading};
      return;
    }
    const std::size_t last = LastCharacterAt(value);
    if (value.size() - last != 1 || value[last] != quote) {
      form = {false, 0, end, value.size() - last == 2 && value.back() == quote, reading};
    }
  });
  if (form.clean && !ended) {
    form = {false, 0, separatorAt + 2, false, reading + 1};  // nothing after the last D
  }
  if (!form.clean) form.fields = 0;
  return form;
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
  if (!ReadRecordForm(line, pair.delimiter, pair.quote, headerRecord).clean) return std::nullopt;
  return pair;
}

}  // namespace billprint
