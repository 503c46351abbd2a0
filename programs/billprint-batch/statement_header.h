// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the archive index tells of a statement from its job's header record:
// the fund account, the investor's name and the statement period, as the
// layouts print them, and the layout's name.
#include <string>

namespace billprint {

class RenderJob;

struct StatementHeader {
  bool known = false;       // false: the job was not read (a failed job)
  std::string account;      // header field 10, GBK
  std::string investor;     // header field 7, GBK
  std::string periodStart;  // header field 30, GBK
  std::string periodEnd;    // header field 31, GBK
  std::string layout;       // the layout's name (ASCII); empty for none
};

// From a job already loaded (before its Run, which lets the lines go).
StatementHeader ReadStatementHeader(const RenderJob& job);
// From the job file at path, read again; a job that cannot be read gives
// one that is not known.
StatementHeader ReadStatementHeader(const std::string& path, char delimiter, char quote);

}  // namespace billprint
