// SPDX-License-Identifier: Apache-2.0
#pragma once
// An in-memory job of realistic transaction records for the benchmarks: the
// shape of a fund transaction statement's data lines (40 quoted fields, GBK
// fund and agency names, amounts, dates and codes), about 300 bytes a line.
#include <string>
#include <string_view>
#include <vector>

#include "statement/job_line_source.h"

namespace billprint::bench {

class SyntheticJob : public JobLineSource {
 public:
  // Lines 0-3 are the control and reserved lines, line 4 a header record,
  // then `trades` transaction records.
  explicit SyntheticJob(int trades);

  int LineCount() const override { return static_cast<int>(starts_.size()); }
  std::string_view Line(int index) const override;
  std::size_t TextBytes() const { return text_.size(); }

 private:
  std::string text_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> lengths_;
};

}  // namespace billprint::bench
