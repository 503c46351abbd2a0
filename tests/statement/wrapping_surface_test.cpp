// SPDX-License-Identifier: Apache-2.0
#include "statement/wrapping_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/statement/gbk_test_text.h"

namespace billprint {
namespace {

using testing::Gbk;
using testing::Repeat;

// Checks how a surface breaks text into lines of limited pixel width, with Chinese text given as
// double-byte characters. The table and calibration tests go through one helper, which fills a new
// surface and copies its lines into strings that outlive it. The other tests use the surface
// directly, to look at its empty state, its measured widths and the rules that must hold for mixed
// text of growing length.
std::vector<std::string> Wrap(std::string_view text) {
  WrappingSurface surface;
  surface.Clear();
  surface.Add(text);
  std::vector<std::string> lines;
  for (int i = 0; i < surface.LineCount(); ++i) lines.emplace_back(surface.Line(i));
  return lines;
}

using Lines = std::vector<std::string>;

TEST(WrappingSurface, CalibrationSixteenChineseAndSixDigitsFitSeventeenDoNot) {
  const std::string han = Gbk("基");
  for (const std::string& text : {"123456" + Repeat(han, 16),
                                  Repeat(han, 15) + "123456" + han}) {
    // Both orders take 16 * 2 + 6 = 38 bytes and, at 12 px per Chinese character and 5 px per
    // digit, 16 * 12 + 6 * 5 = 222 px. One more character makes 234 px, which no longer fits.
    ASSERT_EQ(text.size(), 38u);
    EXPECT_EQ(Wrap(text), Lines{text});
    // One more Chinese character spreads over two lines; line 1 holds it alone.
    EXPECT_EQ(Wrap(text + han), (Lines{text, han}));
  }
}

TEST(WrappingSurface, ClearAndAddOfAnEmptyTextIsOneEmptyLine) {
  WrappingSurface surface;
  EXPECT_EQ(surface.LineCount(), 0);
  surface.Add("x");
  surface.Clear();
  EXPECT_EQ(surface.LineCount(), 0);
  surface.Add("");
  // An added empty text counts as a line, unlike a cleared surface. Indexes outside the range also
  // read as empty, so only the line count tells the two apart.
  EXPECT_EQ(surface.LineCount(), 1);
  EXPECT_EQ(surface.Line(0), "");
  EXPECT_EQ(surface.Line(1), "");
  EXPECT_EQ(surface.Line(-1), "");
}

TEST(WrappingSurface, BreakRules) {
  const std::string han = Gbk("汉");
  // 45 * 5 px = 225 px of lower-case letters fit, 46 do not.
  const std::string word45 = std::string(45, 'a');
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  // Widths behind the cases: 40 letters and a Chinese character take 200 + 12 = 212 px, and "cccc"
  // would make it 232. Seventeen Chinese characters take 204 px, so eight more letters would reach
  // 244. Nineteen take 228 px and twenty 240, which is why 40 of them split as 19, 19 and 2.
  const Case cases[] = {
      {"short text", "abc def", {"abc def"}},
      {"breaks after the last space that fits; the space stays on the earlier line",
       std::string(40, 'a') + " bbbbbbbbbb", {std::string(40, 'a') + " ", "bbbbbbbbbb"}},
      {"spaces that do not fit hang at the end of the line", word45 + "     x",
       {word45 + "     ", "x"}},
      {"a word wider than a line breaks after its last byte that fits",
       word45 + "bbbb", {word45, "bbbb"}},
      {"a Chinese character after a word is a break opportunity",
       std::string(40, 'a') + han + "cccc", {std::string(40, 'a') + han, "cccc"}},
      {"a word after a Chinese character moves whole",
       Repeat(han, 17) + "abcdefgh", {Repeat(han, 17), "abcdefgh"}},
      {"line ends in the text start new lines", "ab\r\ncd\nef\rgh", {"ab", "cd", "ef", "gh"}},
      {"a line end at the end adds an empty line", "ab\r\n", {"ab", ""}},
      {"long Chinese text breaks every 19 characters", Repeat(han, 40),
       {Repeat(han, 19), Repeat(han, 19), Repeat(han, 2)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text), c.lines) << c.what;
}

TEST(WrappingSurface, NeverBreaksInsideADoubleByteCharacterOrExceedsTheWidth) {
  // Mixed text in many lengths: every line fits, every line starts on a
  // character boundary, and the lines put back together give the text.
  const std::string pieces[] = {Gbk("上海市"), "12", " ", Gbk("浦东新区"), "Road", "W", Gbk("号")};
  std::string text;
  for (int i = 0; i < 200; ++i) {
    // Steps of 3 modulo 7 visit all seven pieces in each round of seven, and i / 7 shifts the
    // start of the next round, so the neighbours vary.
    text += pieces[static_cast<std::size_t>(i * 3 + i / 7) % 7];
    std::vector<bool> charStart(text.size() + 1, false);
    for (std::size_t k = 0; k < text.size();) {
      charStart[k] = true;
      // A lead byte takes its second byte with it, so that one is never marked as a start.
      k += static_cast<unsigned char>(text[k]) >= 0x81 ? 2 : 1;
    }
    charStart[text.size()] = true;

    WrappingSurface surface;
    surface.Add(text);
    std::string joined;
    for (int line = 0; line < surface.LineCount(); ++line) {
      const std::string_view l = surface.Line(line);
      // Trailing spaces hang past the edge and are not measured.
      const std::size_t end = l.find_last_not_of(' ');
      const std::string_view measured = end == std::string_view::npos ? "" : l.substr(0, end + 1);
      EXPECT_LE(WrappingSurface::TextWidth(measured), WrappingSurface::kClientWidthPx);
      EXPECT_TRUE(charStart[joined.size()]) << "line " << line << " of step " << i;
      joined += l;
    }
    // No piece holds a line end, so the lines must join to exactly the text; a dropped or doubled
    // byte shows here.
    ASSERT_EQ(joined, text);
  }
}

TEST(WrappingSurface, TextWidthModel) {
  EXPECT_EQ(WrappingSurface::TextWidth(Gbk("中文")), 24);
  EXPECT_EQ(WrappingSurface::TextWidth("0123456789"), 50);
  EXPECT_EQ(WrappingSurface::TextWidth(""), 0);
  EXPECT_LT(WrappingSurface::TextWidth("il"), WrappingSurface::TextWidth("WM"));
}

}  // namespace
}  // namespace billprint
