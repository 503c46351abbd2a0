// SPDX-License-Identifier: Apache-2.0
// The preview's find over the page items' GBK texts: whole characters only,
// ASCII letters in either case, matches in reading order.
#include "output/windows/page_text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk_codec.h"

namespace billprint {
namespace {

struct SearchCase {
  const char* value;  // UTF-8
  const char* text;   // UTF-8, or GBK bytes where raw is set
  bool raw;
  bool found;
};

class ContainsTextTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ContainsTextTest, MatchesWholeCharacters) {
  const std::string text = GetParam().raw ? GetParam().text : Utf8ToGbk(GetParam().text);
  EXPECT_EQ(ContainsText(Utf8ToGbk(GetParam().value), text), GetParam().found);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, ContainsTextTest, ::testing::Values(
    SearchCase{"富国蓝筹货币", "蓝筹", false, true},
    SearchCase{"111471", "1471", false, true},
    SearchCase{"2024-11-27", "2024-11", false, true},
    SearchCase{"T9935181909", "t99", false, true},   // ASCII in either case
    // "啊啊" is B0A1 B0A1; A1B0 ("“") sits across its two characters.
    SearchCase{"啊啊", "\xA1\xB0", true, false},
    SearchCase{"富国", "富国蓝筹", false, false},
    SearchCase{"富国", "", false, false}));
// clang-format on

DrawItem Item(const char* utf8, int x, int y) {
  DrawItem item;
  item.text = Utf8ToGbk(utf8);
  item.x = x;
  item.y = y;
  return item;
}

TEST(FindInPagesTest, ListsMatchesPageByPageInReadingOrder) {
  RenderedReport pages;
  pages.pages.push_back(Page{1, {Item("565075", 500, 900), Item("565075", 100, 300)}});
  pages.pages.push_back(Page{2, {Item("无", 100, 100)}});
  DrawItem shape = Item("565075", 0, 0);
  shape.kind = ItemKind::Shape;
  pages.pages.push_back(Page{3, {shape, Item("x565075", 100, 100)}});
  EXPECT_EQ(FindInPages(pages, "565075"), (std::vector<TextMatch>{{1, 1}, {1, 0}, {3, 1}}));
  EXPECT_TRUE(FindInPages(pages, "999").empty());
}

}  // namespace
}  // namespace billprint
