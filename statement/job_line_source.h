// SPDX-License-Identifier: Apache-2.0
#pragma once
// Read access to the job's lines (the job-line store): lines indexed from 0,
// at most 4096 bytes each, empty at or past the line count.
#include <string_view>

namespace billprint {

class JobLineSource {
 public:
  virtual ~JobLineSource() = default;
  virtual int LineCount() const = 0;
  virtual std::string_view Line(int index) const = 0;
  // The reader is done with every line before index and will not ask for
  // them again. A store whose owner reads the job once may give their memory
  // back (they read empty afterwards); the default keeps them.
  virtual void LinesReadBefore(int index) const { (void)index; }
};

}  // namespace billprint
