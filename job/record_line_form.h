// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a record line has the form Q x1 Q D Q x2 Q ... D Q xn Q for a
// delimiter D and quote Q, as the splitters read it: a header record ends a
// field at each D Q, a holding or transaction record at each D. A line of
// another form is still split, but its values come out shifted, merged or
// with quotes in them.
#include <cstddef>
#include <optional>
#include <string_view>

namespace billprint {

struct RecordForm {
  bool clean = false;
  int fields = 0;           // when clean
  std::size_t badByte = 0;  // when not clean: 1-based byte where the form breaks
  // When not clean: the byte at badByte is the quote, but as the second byte
  // of a double-byte character; the value keeps the first byte alone.
  bool quoteInCharacter = false;
  int badField = 0;  // when not clean: the field (from 1) in which the form breaks
};

// Reads the line's fields as the record tables and the header record split
// it (SplitRecordFields): clean when every field opens and closes with the
// quote, so that each value comes out exactly as written between them.
RecordForm ReadRecordForm(std::string_view line, char delimiter, char quote, bool headerRecord);

struct DelimiterAndQuote {
  char delimiter;
  char quote;
};

// The delimiter and quote the line itself is written with, read from its
// start (Q, the one-byte record type, Q, D) when the whole line has that form
// with them; nullopt otherwise.
std::optional<DelimiterAndQuote> InferDelimiterAndQuote(std::string_view line, bool headerRecord);

}  // namespace billprint
