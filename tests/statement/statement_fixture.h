// SPDX-License-Identifier: Apache-2.0
#pragma once
// Test helpers for the statement data: record lines, jobs and a statement
// wired to its job lines and mailing labels.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statement/statement_data.h"
#include "tests/statement/fake_label.h"
#include "tests/statement/test_job_lines.h"

namespace billprint::testing {

// A record line with the given values, quote ' and delimiter ,.
inline std::string Record(const std::vector<std::string>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ',';
    line += "'" + values[i] + "'";
  }
  return line;
}

// A record of type type with fields 2..count holding "v2".."vN".
inline std::string NumberedRecord(const std::string& type, int count) {
  std::vector<std::string> values{type};
  for (int n = 2; n <= count; ++n) values.push_back("v" + std::to_string(n));
  return Record(values);
}

inline std::vector<std::string> Job(std::vector<std::string> dataLines) {
  std::vector<std::string> lines{"1", "0", "reserved", ""};
  lines.insert(lines.end(), dataLines.begin(), dataLines.end());
  return lines;
}

struct Statement {
  explicit Statement(std::vector<std::string> lines) : job(std::move(lines)) {
    data.FJobLines = &job;
    data.FLastDataLine = job.LineCount() - 1;
    data.FQuote = "'";
  }
  TestJobLines job;
  StatementData data;
};

struct MailingBlock {
  FakeLabel zip{0, 12};
  FakeLabel address1{40, 14};
  FakeLabel address2{54, 14};
  FakeLabel address3{68, 14};
  FakeLabel name1{83, 16};
  FakeLabel name2{100, 16};
  MailingBlockLabels Labels() { return {&zip, &address1, &address2, &address3, &name1, &name2}; }
};

struct SplitResult {
  std::map<int, std::string> mapped;
  std::optional<std::string> last;
};

inline SplitResult SplitHeader(StatementData& data, MailingBlock& block, bool withLastField = true) {
  SplitResult result;
  LastFieldRule lastRule;
  if (withLastField) lastRule = [&](std::string_view value) { result.last = std::string(value); };
  data.FindHeaderRecord();
  data.SplitHeaderRecord(
      data.JobLine(data.FHeaderLineIndex), block.Labels(),
      [&](int number, std::string_view value) { result.mapped[number] = std::string(value); },
      lastRule);
  return result;
}

}  // namespace billprint::testing
