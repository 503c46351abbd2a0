// SPDX-License-Identifier: Apache-2.0
#pragma once
// Job lines for tests: a vector of lines, or a job file split at CR LF, LF and CR.
#include <string>
#include <string_view>
#include <vector>

#include "statement/job_line_source.h"

namespace billprint::testing {

class TestJobLines : public JobLineSource {
 public:
  explicit TestJobLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  static TestJobLines FromFile(const std::string& path);

  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string_view Line(int index) const override {
    if (index < 0 || index >= LineCount()) return {};
    return lines_[static_cast<std::size_t>(index)];
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace billprint::testing
