// SPDX-License-Identifier: Apache-2.0
#pragma once
// Job files made from a real one with some header fields changed: the fund
// account, a password in a field no layout prints.
#include <map>
#include <string>

namespace billprint::testing {

// The job text (GBK) with header fields number -> value replaced in its
// header record (the first data line of record type "1", fields written
// "a","b",...). Throws std::runtime_error when the job has no such field.
std::string WithHeaderFields(const std::string& job, const std::map<int, std::string>& fields);

}  // namespace billprint::testing
