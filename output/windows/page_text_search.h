// SPDX-License-Identifier: Apache-2.0
#pragma once
// Finding text in a report run's pages, as the preview's find does: the
// texts of the page items (GBK, a cell's whole value), searched for a GBK
// text that starts on a character of its own (never inside a double-byte
// character), with ASCII letters matched in either case. Matches come in
// reading order: page by page, top to bottom, left to right.
#include <string_view>
#include <vector>

#include "engine/page_items.h"

namespace billprint {

struct TextMatch {
  int page = 0;  // from 1
  int item = 0;  // index into the page's items
  bool operator==(const TextMatch&) const = default;
};

std::vector<TextMatch> FindInPages(const RenderedReport& pages, std::string_view gbkText);

// Whether gbkText occurs in gbkValue starting at a character boundary.
bool ContainsText(std::string_view gbkValue, std::string_view gbkText);

}  // namespace billprint
