// SPDX-License-Identifier: Apache-2.0
#pragma once
// billprint's own options: -h/--help, -V/--version and --alignment-page as
// the first argument (no job file is ever named so), and no argument at all
// (usage, status 2). Everything else is a job's command line.
#include <optional>
#include <string>
#include <vector>

namespace billprint {

extern const char kBillprintUsage[];

// For --help or --version as the first argument: writes the answer to
// standard output and returns the exit status; nullopt for a job.
// Also answers no argument and --alignment-page with more arguments after it
// (usage on standard error, status 2).
std::optional<int> AnswerInfoOption(const std::vector<std::string>& args);

// billprint --alignment-page: print the pre-printed form's alignment page.
bool IsAlignmentPageRequest(const std::vector<std::string>& args);

}  // namespace billprint
