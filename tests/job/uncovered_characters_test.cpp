// SPDX-License-Identifier: Apache-2.0
#include "job/uncovered_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace billprint {
namespace {

class Lines : public JobLineSource {
 public:
  explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string_view Line(int index) const override { return lines_[index]; }

 private:
  std::vector<std::string> lines_;
};

// A font that lacks the characters listed: each is reported as its bytes
// read as a number, so the test sees exactly which bytes were asked about.
UncoveredFn Lacking(std::vector<std::string> lacking) {
  return [lacking](std::string_view character) -> char32_t {
    for (const std::string& l : lacking) {
      if (character == l) {
        char32_t code = 0;
        for (const char byte : character) code = code << 8 | static_cast<unsigned char>(byte);
        return code;
      }
    }
    return 0;
  };
}

struct Found {
  char32_t character;
  int line;
  int field;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Find(std::vector<std::string> lines, std::vector<std::string> lacking) {
  std::vector<Found> found;
  for (const UncoveredCharacter& c :
       FindUncoveredCharacters(Lines(std::move(lines)), 0, ',', '"', Lacking(std::move(lacking)))) {
    found.push_back({c.character, c.line, c.field});
  }
  return found;
}

TEST(UncoveredCharacters, EachIsFoundOnceAtItsFirstPlace) {
  // 啊 (B0 A1) is drawn, 丂 (81 40) is not: found in line 1 field 3, not
  // again in line 2 (where it is a second time) or line 3.
  const std::vector<Found> found = Find(
      {
          "\"2\",\"\xB0\xA1\",\"12.50\"",
          "\"2\",\"\xB0\xA1\",\"\x81\x40\"",
          "\"3\",\"\x81\x40\xB0\xA1\",\"1\"",
          "\"2\",\"x\",\"y\",\"\x81\x41\"",
      },
      {"\x81\x40", "\x81\x41"});
  EXPECT_EQ(found, (std::vector<Found>{{0x8140, 1, 3}, {0x8141, 3, 4}}));
}

TEST(UncoveredCharacters, FieldsThatBeginOrEndInsideACharacterAreReadAsTheyAreCut) {
  // The split drops the byte after a delimiter: when that byte leads a
  // double-byte character, the field begins at its second byte, and the
  // characters read from there are other ones (here A1 C1 from B0 A1 C1 D6).
  // Earlier lines hold every character of the line read from its start.
  EXPECT_EQ(Find(
                {
                    "\"2\",\"\xB0\xA1\xC1\xD6\"",
                    "\"2\",\xB0\xA1\xC1\xD6\"",
                },
                {"\xA1\xC1"}),
            (std::vector<Found>{{0xA1C1, 1, 2}}));
  // A four-byte character whose first two bytes were read before as a
  // double-byte character of their own (a field's end cut them off) is
  // still asked about where it stands whole.
  EXPECT_EQ(Find(
                {
                    "\"2\",\"\x81\x30\"",
                    "\"2\",\"\x81\x30\x81\x30\",\"1\"",
                    "\"2\",\"\x81\x30\x81\x30\"",
                },
                {"\x81\x30\x81\x30"}),
            (std::vector<Found>{{0x81308130, 1, 2}}));
}

}  // namespace
}  // namespace billprint
