// SPDX-License-Identifier: Apache-2.0
#include "statement/gbk_text.h"

#include <gtest/gtest.h>

#include "statement/dashed_date.h"
#include "tests/statement/gbk_test_text.h"

namespace billprint {
namespace {

using testing::Gbk;

TEST(TrimBlanks, RemovesBytesUpTo32AtBothEnds) {
  EXPECT_EQ(TrimBlanks(std::string_view(" \t\x01 ab c\r\n\x1f ", 13)), "ab c");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
  // A double-byte character's bytes are never blanks.
  const std::string name = Gbk("张三");
  EXPECT_EQ(TrimBlanks(" " + name + " "), name);
}

TEST(CutGbk, NeverKeepsHalfADoubleByteCharacter) {
  const std::string zhong = Gbk("中");
  ASSERT_EQ(zhong.size(), 2u);
  struct Case {
    std::string text;
    std::size_t max;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", 4, "abcd"},
      {"abc", 4, "abc"},
      {"abc" + zhong, 4, "abc"},        // the character crosses the cut: dropped whole
      {"ab" + zhong, 4, "ab" + zhong},  // the character ends at the cut
      {zhong + zhong + "x", 3, zhong},
      {"", 5, ""},
      {"abc", 0, ""},
      {"ab\x99\x31\xD2\x39", 5, "ab"},  // a four-byte character (𬌗) is cut whole
      {"ab\x99\x31\xD2\x39", 6, "ab\x99\x31\xD2\x39"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutGbk(c.text, c.max), c.expected) << c.text << " / " << c.max;
  }
}

TEST(FindGbk, ATrailByteNeverBeginsAMatch) {
  // Trail bytes run from 0x40 to 0xFE, so '|' (0x7C) and '@' (0x40) can be
  // the second half of a double-byte character.
  const std::string trailBar = "\x81\x7C";  // a double-byte character ending in '|'
  EXPECT_EQ(FindGbk(trailBar + "a|b", "|"), 4u);
  EXPECT_EQ(FindGbk(trailBar, "|"), 0u);
  const std::string trailAt = "\xB0\x40";  // ends in '@'
  EXPECT_EQ(FindGbk("x" + trailAt + "@", "@"), 4u);
  EXPECT_EQ(FindGbk("a,'b", ",'"), 2u);
  EXPECT_EQ(FindGbk("abc", ""), 0u);
  EXPECT_EQ(FindGbk("ab", "abc"), 0u);
  EXPECT_EQ(FindGbk("abc", "abc"), 1u);
  // Nor does a byte inside a four-byte character (here lead, '5', lead, '7').
  const std::string four = "\x81\x35\xF4\x37";
  EXPECT_EQ(FindGbk(four + "5", "5"), 5u);
  EXPECT_EQ(FindGbk(four, "\xF4\x37"), 0u);
}

// The find as a reader follows it: character by character from the start.
std::size_t FindGbkCharacterByCharacter(std::string_view text, std::string_view pattern) {
  if (pattern.empty() || pattern.size() > text.size()) return 0;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); i += GbkCharLength(text, i)) {
    if (text.substr(i, pattern.size()) == pattern) return i + 1;
  }
  return 0;
}

TEST(FindGbk, LongRunsOfSingleBytesAgreeWithACharacterByCharacterFind) {
  // Words of eight bytes are stepped over whole: the pattern, a double-byte
  // character (whose trail byte may look like the pattern) and a four-byte
  // one placed at every offset of runs longer than a word.
  const std::string pieces[] = {",",   "\x81,", "\xB0\xA1", "\x81\x35\xF4\x37",
                                ",\"", "\xFF",  "\x80"};
  for (const std::string& piece : pieces) {
    for (std::size_t before = 0; before < 20; ++before) {
      for (std::size_t after = 0; after < 12; ++after) {
        const std::string text = std::string(before, 'a') + piece + std::string(after, '7') + ",x";
        for (const std::string_view pattern : {",", ",\"", "7,", "a"}) {
          EXPECT_EQ(FindGbk(text, pattern), FindGbkCharacterByCharacter(text, pattern))
              << before << " " << after << " " << pattern;
        }
      }
    }
  }
}

TEST(FormatDashedDate, SplitsYearMonthDay) {
  const std::pair<std::string, std::string> cases[] = {
      {"20240315", "2024-03-15"},
      {"202403", "2024-03-"},
      {"2024", "2024--"},
      {"20", "20--"},
      {"", "--"},
      {"2024031599", "2024-03-15"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FormatDashedDate(in), out) << in;
}

}  // namespace
}  // namespace billprint
