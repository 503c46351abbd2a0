// SPDX-License-Identifier: Apache-2.0
#include "job/uncovered_characters.h"

#include <cstdio>
#include <unordered_set>

#include "common/gbk_bytes.h"
#include "statement/record_fields.h"

namespace billprint {

std::vector<UncoveredCharacter> FindUncoveredCharacters(const JobLineSource& lines,
                                                        int firstDataLine, char delimiter,
                                                        char quote, const UncoveredFn& uncovered) {
  std::vector<UncoveredCharacter> found;
  std::unordered_set<char32_t> seen;
  std::vector<bool> asked(0x10000);  // by a double-byte character's two bytes
  bool headerSeen = false;
  for (int i = firstDataLine; i < lines.LineCount(); ++i) {
    const std::string_view line = lines.Line(i);
    if (line.size() < 2 || (line[1] != '1' && line[1] != '2' && line[1] != '3')) continue;
    // Fields as the record tables and the header record cut them.
    const bool header = line[1] == '1';
    if (header && headerSeen) continue;  // only the first header record prints
    headerSeen = headerSeen || header;
    const char separator[2] = {delimiter, quote};
    int field = 0;
    SplitRecordFields(
        line, std::string_view(separator, header ? 2 : 1), [&](const RecordField& part) {
          ++field;
          for (std::size_t at = 0; at < part.raw.size();) {
            const std::size_t length = GbkCharLength(part.raw, at);
            if (length == 2) {
              // Each double-byte character is asked about once:
              // its first place is where it was found, if at all.
              const auto* bytes = reinterpret_cast<const unsigned char*>(part.raw.data()) + at;
              const unsigned code = bytes[0] << 8 | bytes[1];
              if (asked[code]) {
                at += length;
                continue;
              }
              asked[code] = true;
            }
            if (length > 1) {
              const char32_t character = uncovered(part.raw.substr(at, length));
              if (character != 0 && seen.insert(character).second) {
                found.push_back({character, i, field});
              }
            }
            at += length;
          }
        });
  }
  return found;
}

std::string UncoveredMessage(const UncoveredCharacter& found) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(found.character));
  return "field " + std::to_string(found.field) + ": " + code +
         " is in no installed font: it prints as a missing-glyph box";
}

std::string UncoveredLineMessage(const UncoveredCharacter& found) {
  return "line " + std::to_string(found.line) + ": " + UncoveredMessage(found);
}

}  // namespace billprint
