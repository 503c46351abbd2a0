// SPDX-License-Identifier: Apache-2.0
// The report's line-breaking rule, measured in a fixed-pitch unit: every
// double-byte character 2 wide, every single byte 1 wide.
#include "engine/line_break.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/gbk_bytes.h"
#include "common/gbk_codec.h"

namespace billprint {
namespace {

// A four-byte character is as wide as a double-byte one.
double FixedPitch(std::string_view character) { return character.size() >= 2 ? 2.0 : 1.0; }

// Cuts the text at each line's half-open byte range, begin up to but not including end, and
// decodes the piece, so that expectations can be written as readable UTF-8. A line with begin
// equal to end gives an empty string and is still counted.
std::vector<std::string> Lines(std::string_view gbk, const std::vector<TextLine>& lines) {
  std::vector<std::string> utf8;
  for (const TextLine& line : lines) {
    utf8.push_back(GbkToUtf8(gbk.substr(line.begin, line.end - line.begin)));
  }
  return utf8;
}

// Breaks one text in the fixed-pitch unit and returns the lines as UTF-8. A TextLine holds only
// byte offsets into the GBK string, so the same string has to be passed to both calls. The default
// limit of 100 lines is more than the cases here need, so only a test that passes its own limit
// sees it act.
std::vector<std::string> Broken(const char* utf8, double width, std::size_t maxLines = 100) {
  const std::string gbk = Utf8ToGbk(utf8);
  std::vector<TextLine> lines;
  BreakLines(gbk, width, maxLines, FixedPitch, lines);
  return Lines(gbk, lines);
}

using Strings = std::vector<std::string>;

// One row of the table below. The width is in the fixed-pitch unit, and what is printed when the
// case fails.
struct BreakCase {
  const char* what;
  const char* utf8;
  double width;
  Strings lines;
};

// The sample name used in the first cases is eight double-byte characters and one letter, 17 wide.
// At width 13 six characters take 12 and a seventh would make 14, so one unit stays empty. At
// width 15 seven characters take 14 and the eighth opens the next line together with the letter.
// In the blank-run case the word of 8 does not fit behind its blanks at width 4, so the break
// falls at the blanks, which hang and leave an empty first line.
TEST(BreakLines, BreaksAtTheWidthAsTheRuleSays) {
  // clang-format off
  const BreakCase cases[] = {
      {"fits whole", "鹏华双债增强混合C", 17, {"鹏华双债增强混合C"}},
      {"between double-byte characters", "鹏华双债增强混合C", 12, {"鹏华双债增强", "混合C"}},
      {"half a character left over", "鹏华双债增强混合C", 13, {"鹏华双债增强", "混合C"}},
      {"a word after double-byte text", "鹏华双债增强混合C", 16, {"鹏华双债增强混合", "C"}},
      {"no half character at the edge", "鹏华双债增强混合C", 15, {"鹏华双债增强混", "合C"}},
      {"word moves whole to the next line", "华夏ABCD", 5, {"华夏", "ABCD"}},
      {"between words at a blank", "ABC DEF GHI", 7, {"ABC DEF", "GHI"}},
      {"blanks hang at the break", "AB   CD", 3, {"AB", "CD"}},
      {"word wider than a line breaks inside", "ABC DEFGHIJK", 7, {"ABC", "DEFGHIJ", "K"}},
      {"overlong amount", "123456789012.34", 8, {"12345678", "9012.34"}},
      {"amount with separators stays one word", "x 1,234.56", 8, {"x", "1,234.56"}},
      {"leading blanks of the text stay", "    重要提示：", 20, {"    重要提示："}},
      {"sign before a double-byte character", "成交净值(元)", 9, {"成交净值(", "元)"}},
      {"trail byte that is an ASCII letter", "乗乗乗", 5, {"乗乗", "乗"}},
      {"blank run at the very start", "  ABCDEFGH", 4, {"", "ABCD", "EFGH"}},
      {"narrower than one character", "鹏华", 1, {"鹏", "华"}},
      {"four-byte characters never split", "𬌗𠀀𬌗", 5, {"𬌗𠀀", "𬌗"}},
      {"a four-byte character breaks like a double-byte one", "AB𬌗CD", 3, {"AB", "𬌗", "CD"}},
      {"empty text", "", 10, {}},
  };
  // clang-format on
  for (const BreakCase& c : cases) {
    EXPECT_EQ(Broken(c.utf8, c.width), c.lines) << c.what;
  }
}

// Width 4 holds two double-byte characters, so the whole text would take five lines. A limit of 2
// keeps the first two unchanged and drops the rest; a limit of 0 gives no line at all.
TEST(BreakLines, StopsAtTheLinesAsked) {
  EXPECT_EQ(Broken("鹏华双债增强混合C", 4, 2), (Strings{"鹏华", "双债"}));
  EXPECT_EQ(Broken("鹏华双债增强混合C", 4, 0), Strings{});
}

// The text ends in a lead byte with nothing after it. "AB" fills the width of 2, so the stray byte
// forms a second line with the range 2 to 3. Its width of 1.0 shows that it was measured as a
// single byte and that nothing past the end of the text was counted.
TEST(BreakLines, LeadByteWithoutTrailIsOneByte) {
  const std::string gbk = "AB\x81";
  std::vector<TextLine> lines;
  BreakLines(gbk, 2, 10, FixedPitch, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].begin, 2u);
  EXPECT_EQ(lines[1].end, 3u);
  EXPECT_EQ(lines[1].width, 1.0);
}

TEST(BreakLines, WidthIsTheMeasureOfTheDrawnCharacters) {
  // A proportional measure: the width reported is what the line's characters
  // sum to, without the blanks left hanging.
  const auto measure = [](std::string_view c) {
    // With these widths the first line comes to 3 + 3 + 0.5 + 1.5 + 1.5 = 9.5, exactly the width
    // given below, so a line that is just full must still fit. The second blank would add 0.5 but
    // hangs at the break and is not counted. Halves are exact in binary, so no rounding can tip
    // the comparison.
    return c == " " ? 0.5 : c.size() == 2 ? 3.0 : 1.5;
  };
  const std::string gbk = Utf8ToGbk("基金 AB CD");
  std::vector<TextLine> lines;
  BreakLines(gbk, 9.5, 10, measure, lines);
  EXPECT_EQ(Lines(gbk, lines), (Strings{"基金 AB", "CD"}));
  EXPECT_DOUBLE_EQ(lines[0].width, 9.5);
  EXPECT_DOUBLE_EQ(lines[1].width, 3.0);
}

// Random GBK texts of double-byte characters (some with ASCII trail bytes),
// words, digits and blanks, broken at random widths: the lines cover the
// text in order, apart from hanging blanks, start and end on character
// boundaries and fit, unless one character alone is wider.
TEST(BreakLines, LinesCoverTheTextOnCharacterBoundaries) {
  // The fixed seed makes the run repeatable: the standard defines the sequence of mt19937, and
  // taking remainders avoids the distributions, whose results differ between libraries. The round
  // number in a failure message therefore leads back to the same text and width.
  std::mt19937 random(20261215);
  // Two of the pieces have a trail byte that is an ASCII backslash or letter. A breaker that
  // looked at single bytes would take it for part of a word.
  const std::vector<std::string> pieces = {"\xBB\xF9", "\xBD\xF0", "\x81\x5C", "\x81\x41", "A", "7",
                                           ".",        " ",        "  ",       "\xA3\xAC"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    // Widths run from 0.5 to 12 in steps of a half. At 0.5 even a single byte is wider than the
    // line, which exercises the one-character exception below.
    const double width = 0.5 + static_cast<double>(random() % 24) / 2.0;
    std::vector<TextLine> lines;
    // A text has at most 29 pieces of at most two bytes, 58 bytes in all, so the limit of 1000
    // lines leaves room for the whole text to be covered.
    BreakLines(text, width, 1000, FixedPitch, lines);

    // Marks the offset at which each character starts. The extra element stands for the end of the
    // text, which is a valid end for the last line.
    std::vector<bool> boundary(text.size() + 1, false);
    for (std::size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) boundary[i] = true;
    boundary[text.size()] = true;
    std::size_t covered = 0;
    for (const TextLine& line : lines) {
      ASSERT_TRUE(boundary[line.begin] && boundary[line.end]) << round;
      ASSERT_LE(line.begin, line.end);
      // Only blanks between the previous line and this one.
      for (std::size_t i = covered; i < line.begin; ++i) ASSERT_EQ(text[i], ' ') << round;
      const std::size_t length = line.end - line.begin;
      // A line must hold at least one character for the text to advance, so a lone character may
      // exceed the width. An empty line does not count as one character and has to fit.
      const bool oneCharacter = length > 0 && GbkCharLength(text, line.begin) == length;
      if (!oneCharacter) {
        EXPECT_LE(line.width, width) << round;
      }
      covered = line.end;
    }
    // Whatever remains after the last line may only be blanks; a lost character at the end of the
    // text would show up here.
    for (std::size_t i = covered; i < text.size(); ++i) ASSERT_EQ(text[i], ' ') << round;
  }
}

// The rectangle is given by its width and by the number of whole lines it holds, so these cases
// need no font height.
struct DrawCase {
  const char* what;
  const char* utf8;
  double width;
  std::size_t linesHeld;
  bool wordWrap;
  Strings lines;
};

// When the text needs more lines than are held, the rest is not drawn: the amount keeps its first
// ten digits. Without word wrap one line is drawn even if five are held, and it is cut by width
// alone: 4 + 1 + 1 = 6 ends after the "A". A character wider than the rectangle leaves its line
// empty, whereas BreakLines puts such a character on a line of its own.
TEST(LinesToDraw, ShowsTheWholeLinesItsRectangleHolds) {
  // clang-format off
  const DrawCase cases[] = {
      {"one line held", "鹏华双债增强混合C", 13, 1, true, {"鹏华双债增强"}},
      {"two lines held", "鹏华双债增强混合C", 13, 2, true, {"鹏华双债增强", "混合C"}},
      {"more held than needed", "鹏华", 13, 3, true, {"鹏华"}},
      {"overlong amount cut at a whole digit", "12345678901234.56", 10, 1, true, {"1234567890"}},
      {"without word wrap: cut at a whole character", "华夏 ABCD", 6, 5, false, {"华夏 A"}},
      {"without word wrap: never half a character", "鹏华双债", 5, 1, false, {"鹏华"}},
      {"a character wider than the rectangle", "鹏华", 1, 2, true, {"", ""}},
      {"nothing held", "鹏华", 10, 0, true, {}},
  };
  // clang-format on
  for (const DrawCase& c : cases) {
    const std::string gbk = Utf8ToGbk(c.utf8);
    std::vector<TextLine> lines;
    LinesToDraw(gbk, c.width, c.linesHeld, c.wordWrap, FixedPitch, lines);
    EXPECT_EQ(Lines(gbk, lines), c.lines) << c.what;
  }
}

// The first argument is the height of the rectangle, the second that of a line. 23.9 over 12 is
// just short of two lines and gives 1. The result does not go below 1, even where both heights are
// 0 and a plain division would have no usable result.
TEST(LinesHeld, FirstLineAlwaysFurtherLinesOnlyWhole) {
  EXPECT_EQ(LinesHeld(14, 12), 1u);
  EXPECT_EQ(LinesHeld(24, 12), 2u);
  EXPECT_EQ(LinesHeld(23.9, 12), 1u);
  EXPECT_EQ(LinesHeld(36.0000001, 12), 3u);
  EXPECT_EQ(LinesHeld(5, 12), 1u);  // a rectangle lower than its font
  EXPECT_EQ(LinesHeld(0, 0), 1u);
}

}  // namespace
}  // namespace billprint
