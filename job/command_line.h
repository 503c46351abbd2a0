// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line: argument 1 the job file path, argument 2 carries the
// delimiter at byte 16, argument 3 the quote at byte 15 ("@" = double quote).
#include <string>
#include <vector>

namespace billprint {

struct JobArguments {
  std::string rawPath;          // argument 1 as passed (used when the launcher is closed)
  std::string path;             // argument 1 trimmed (opened and deleted by the job run)
  std::string delimiter = ",";  // one byte
  std::string quote = "\"";     // one byte
};

// args are the arguments after the program's own name; further ones are ignored.
JobArguments ReadCommandLine(const std::vector<std::string>& args);

}  // namespace billprint
