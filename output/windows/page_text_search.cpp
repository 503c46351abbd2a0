// SPDX-License-Identifier: Apache-2.0
#include "output/windows/page_text_search.h"

#include <algorithm>
#include <cstddef>

#include "common/gbk_bytes.h"

namespace billprint {
namespace {

// Collects the items of a rendered report whose text contains the sought text. FindInPages passes
// the text of each item that is not a shape to ContainsText, which walks the value character by
// character and has MatchesAt compare at each start. The matches hold page numbers and item
// indexes, so they fit only the pages that were searched.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII bytes are folded: the trail byte of a double-byte character may
// be a letter's code, and is compared as it is.
bool MatchesAt(std::string_view value, std::size_t at, std::string_view text) {
  // The subtraction is unsigned, so at must not lie past the value's end; the loop in ContainsText
  // sees to that.
  if (value.size() - at < text.size()) return false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = GbkCharLength(text, i);
    if (length == 1) {
      if (FoldAscii(value[at + i]) != FoldAscii(text[i])) return false;
    } else if (value.compare(at + i, length, text.substr(i, length)) != 0) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

bool ContainsText(std::string_view gbkValue, std::string_view gbkText) {
  if (gbkText.empty() || gbkValue.size() < gbkText.size()) return false;
  // With the value bytes B0 41, stepping over the whole character keeps a search for "a" from
  // hitting the trail byte 41.
  for (std::size_t i = 0; i + gbkText.size() <= gbkValue.size(); i += GbkCharLength(gbkValue, i)) {
    if (MatchesAt(gbkValue, i, gbkText)) return true;
  }
  return false;
}

std::vector<TextMatch> FindInPages(const RenderedReport& pages, std::string_view gbkText) {
  std::vector<TextMatch> matches;
  if (gbkText.empty()) return matches;
  for (std::size_t p = 0; p < pages.pages.size(); ++p) {
    const std::vector<DrawItem>& items = pages.pages[p].items;
    // Marks where this page's matches begin, so that the sort leaves earlier pages alone.
    const std::size_t first = matches.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind != ItemKind::Shape && ContainsText(items[i].text, gbkText)) {
        matches.push_back(TextMatch{static_cast<int>(p) + 1, static_cast<int>(i)});
      }
    }
    // Reading order within the page; the bands' drawing order may differ.
    std::stable_sort(matches.begin() + static_cast<std::ptrdiff_t>(first), matches.end(),
                     [&items](const TextMatch& a, const TextMatch& b) {
                       const DrawItem& x = items[static_cast<std::size_t>(a.item)];
                       const DrawItem& y = items[static_cast<std::size_t>(b.item)];
                       return x.y != y.y ? x.y < y.y : x.x < y.x;
                     });
  }
  return matches;
}

}  // namespace billprint
