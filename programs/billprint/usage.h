// SPDX-License-Identifier: Apache-2.0
#pragma once
// billprint's own options: --help and --version as the first argument (no
// job file is ever named so). Everything else is a job's command line.
#include <optional>
#include <string>
#include <vector>

namespace billprint {

extern const char kBillprintUsage[];

// For --help or --version as the first argument: writes the answer to
// standard output and returns the exit status; nullopt for a job.
std::optional<int> AnswerInfoOption(const std::vector<std::string>& args);

}  // namespace billprint
