// SPDX-License-Identifier: Apache-2.0
// The layouts the manual pages and the operators' guide list are the
// registry's: the same codes with the same names, in the same order.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "layouts/layout_registry.h"

namespace billprint {
namespace {

using Listed = std::vector<std::pair<std::string, std::string>>;  // code, name

std::string ReadSource(const std::string& path) {
  std::ifstream file(std::string(BILLPRINT_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Listed Registry() {
  Listed listed;
  for (const LayoutEntry& layout : Layouts()) {
    listed.emplace_back(std::string(layout.code), std::string(layout.name));
  }
  return listed;
}

// A manual page lists them under "The layout kind, blanks removed:" as
// ".B <code>" lines, each followed by "the <name>," (or "." for the last),
// up to the end of that paragraph.
Listed FromManualPage(const std::string& page) {
  Listed listed;
  const std::size_t start = page.find("The layout kind, blanks removed:\n");
  if (start == std::string::npos) return listed;
  const std::size_t end = page.find("\n.TP", start);
  const std::string block = page.substr(start, end - start) + "\n";
  const std::regex entry(R"(\n\.B (\S+)\nthe ([^\n]*?)[,.](?=\n))");
  for (std::sregex_iterator it(block.begin(), block.end(), entry), stop; it != stop; ++it) {
    std::string name = (*it)[2];
    for (std::size_t dash; (dash = name.find("\\-")) != std::string::npos;) name.erase(dash, 1);
    listed.emplace_back((*it)[1], name);
  }
  return listed;
}

// The operators' guide's job file table lists them in line 0's row as "`<code>` <name>".
Listed FromJobFileTable(const std::string& guide) {
  Listed listed;
  const std::size_t start = guide.find("| 0 | layout kind, trimmed:");
  if (start == std::string::npos) return listed;
  const std::string row = guide.substr(start, guide.find('\n', start) - start);
  const std::regex entry(R"(`([^`]+)` ([a-z -]+?)[,;])");
  for (std::sregex_iterator it(row.begin(), row.end(), entry), stop; it != stop; ++it) {
    listed.emplace_back((*it)[1], (*it)[2]);
  }
  return listed;
}

TEST(LayoutDocs, ManualPagesAndOperatorsGuideListTheRegistrysLayouts) {
  const Listed registry = Registry();
  for (const char* page :
       {"programs/billprint/billprint.1.in", "programs/billprint-render/billprint-render.1.in",
        "programs/billprint-batch/billprint-batch.1.in",
        "programs/billprint-check/billprint-check.1.in"}) {
    EXPECT_EQ(FromManualPage(ReadSource(page)), registry) << page;
  }
  EXPECT_EQ(FromJobFileTable(ReadSource("docs/operators-guide.md")), registry)
      << "docs/operators-guide.md";
}

}  // namespace
}  // namespace billprint
