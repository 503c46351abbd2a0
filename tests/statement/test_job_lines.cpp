// SPDX-License-Identifier: Apache-2.0
#include "tests/statement/test_job_lines.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace billprint::testing {

// Reads the whole file in binary mode, so CR bytes arrive unchanged, then cuts it in one pass; an
// empty line between two line ends is kept.
TestJobLines TestJobLines::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(begin, i - begin));
    // Skipping the LF makes CR LF one line end: "a\r\nb" gives two lines, not three.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  // A text that stops without a line end still yields its last piece.
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return TestJobLines(std::move(lines));
}

}  // namespace billprint::testing
