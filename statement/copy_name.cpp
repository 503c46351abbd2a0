// SPDX-License-Identifier: Apache-2.0
#include "statement/copy_name.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/gbk_bytes.h"
#include "statement/header_record.h"

namespace billprint {
namespace {

constexpr std::string_view kStatement = "\xB6\xD4\xD5\xCB\xB5\xA5";  // 对账单

// Numbers count from 1, as SplitHeaderFields hands them out.
constexpr int kFundAccountField = 10;
constexpr int kPeriodStartField = 30;
constexpr int kPeriodEndField = 31;

// Steps by whole GBK characters, so a trail byte equal to the backslash (0x5C) stays part of its
// character and is not replaced.
void AppendNamePart(std::string& name, std::string_view gbk) {
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharLength(gbk, i);
    const auto byte = static_cast<unsigned char>(gbk[i]);
    if (length == 1 && (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\')) {
      name += '_';
    } else {
      name.append(gbk.substr(i, length));
    }
    i += length;
  }
}

// The header record a run finds: the first data line of record type "1".
std::int32_t HeaderRecordIndex(const StatementData& data) {
  // Without job lines this is -1, which keeps the loop from reaching any line from 0 up.
  const std::int64_t lastLine = data.FJobLines != nullptr ? data.FJobLines->LineCount() - 1 : -1;
  const std::int64_t last = std::min<std::int64_t>(data.FLastDataLine, lastLine);
  for (std::int64_t i = data.FFirstDataLine; i <= last; ++i) {
    const std::string_view line = data.JobLine(static_cast<std::int32_t>(i));
    // The record type is the line's second byte; a shorter line is passed over.
    if (line.size() >= 2 && line[1] == '1') return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

std::string StatementCopyName(const StatementData& data) {
  const std::int32_t index = HeaderRecordIndex(data);
  if (index < 0) return {};
  std::string account, start, end;
  // Each value is a view of a temporary string that ends with the callback, so it is copied. The
  // record's final field goes to the last-field rule, left empty here, and never sets these.
  SplitHeaderFields(data.JobLine(index), data.FDelimiter, data.FQuote,
                    [&](int number, std::string_view value) {
                      if (number == kFundAccountField) account = value;
                      if (number == kPeriodStartField) start = value;
                      if (number == kPeriodEndField) end = value;
                    },
                    {});
  if (account.empty()) return {};
  std::string name(kStatement);
  name += '_';
  AppendNamePart(name, account);
  // Dates 20240101 and 20240131 add "_20240101-20240131"; the end date alone adds "_20240131".
  if (!start.empty() || !end.empty()) {
    name += '_';
    AppendNamePart(name, start);
    if (!start.empty() && !end.empty()) name += '-';
    AppendNamePart(name, end);
  }
  return name;
}

}  // namespace billprint
