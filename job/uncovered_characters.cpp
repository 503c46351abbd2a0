// SPDX-License-Identifier: Apache-2.0
#include "job/uncovered_characters.h"

#include <cstdio>
#include <unordered_set>

#include "common/gbk_bytes.h"
#include "statement/record_fields.h"

namespace billprint {
namespace {

// Whether cutting the line into fields could find a character not asked
// about yet. The line is read character by character from its start; the
// fields hold the same characters (each starts where one starts), unless a
// field begins inside one (the split drops the byte after a delimiter,
// and that byte here leads a double-byte character) or ends inside a
// four-byte one: such lines, and lines with a character not asked about,
// are cut and read field by field.
bool MayHoldNewCharacters(std::string_view line, char delimiter, const std::vector<bool>& asked) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  for (std::size_t at = 0;;) {
    at = SkipSingleBytes(line, at, static_cast<unsigned char>(delimiter));
    if (at >= size) return false;
    const unsigned char byte = bytes[at];
    if (!IsGbkLeadByte(byte)) {
      if (byte == static_cast<unsigned char>(delimiter) && at + 1 < size &&
          IsGbkLeadByte(bytes[at + 1])) {
        return true;
      }
      ++at;
      continue;
    }
    const std::size_t length = GbkCharLength(line, at);
    if (length == 4) return true;
    if (length == 2 && !asked[byte << 8 | bytes[at + 1]]) return true;
    at += length;
  }
}

}  // namespace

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
    if (!MayHoldNewCharacters(line, delimiter, asked)) continue;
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
