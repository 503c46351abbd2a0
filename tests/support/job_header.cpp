// SPDX-License-Identifier: Apache-2.0
#include "tests/support/job_header.h"

#include <stdexcept>
#include <vector>

namespace billprint::testing {

// Replaces fields in one record of a job text and keeps the bytes around that record as they were.
// It walks the text line by line, passes over the first four lines, and rebuilds the first later
// line that has 1 as its second character. It returns at that line, so later records are not
// touched, and running out of lines throws.
std::string WithHeaderFields(const std::string& job, const std::map<int, std::string>& fields) {
  std::size_t start = 0;
  for (int line = 0; start < job.size(); ++line) {
    std::size_t end = job.find('\n', start);
    if (end == std::string::npos) end = job.size();
    std::size_t textEnd = end;
    // The CR stays outside the record text, so the line end survives the rewrite.
    if (textEnd > start && job[textEnd - 1] == '\r') --textEnd;
    if (line >= 4 && textEnd - start >= 2 && job[start + 1] == '1') {
      const std::string text = job.substr(start, textEnd - start);
      if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        throw std::runtime_error("the header record is not written \"a\",\"b\",...");
      }
      std::vector<std::string> values;
      const std::string inner = text.substr(1, text.size() - 2);
      for (std::size_t from = 0;;) {
        // For "1","ab","c" the inner text is cut at each three-character separator into 1, ab and
        // c.
        const std::size_t cut = inner.find("\",\"", from);
        values.push_back(
            inner.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        if (cut == std::string::npos) break;
        from = cut + 3;
      }
      for (const auto& [number, value] : fields) {
        // Field numbers start at 1, so number 2 replaces ab; 0 or 4 would throw.
        if (number < 1 || static_cast<std::size_t>(number) > values.size()) {
          throw std::runtime_error("the header record has no field " + std::to_string(number));
        }
        values[static_cast<std::size_t>(number) - 1] = value;
      }
      std::string changed = "\"";
      for (std::size_t i = 0; i < values.size(); ++i) {
        changed += (i == 0 ? "" : "\",\"") + values[i];
      }
      changed += '"';
      return job.substr(0, start) + changed + job.substr(textEnd);
    }
    start = end + 1;
  }
  throw std::runtime_error("the job has no header record");
}

}  // namespace billprint::testing
