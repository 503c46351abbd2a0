// SPDX-License-Identifier: Apache-2.0
#pragma once
// billprint-check --verify: the PDFs a statement run's reports name, checked
// against the SHA-256 and size each report line gives.
#include <string>
#include <vector>

namespace billprint {

// Exit statuses of --verify.
inline constexpr int kVerifyAllMatch = 0;
inline constexpr int kVerifyUsage = 2;
inline constexpr int kVerifyMismatch = 3;

// Reads the reports in order ("-": standard input); a PDF named by more than
// one line is checked against the last (a resumed run's lines come after the
// first run's). Prints "missing PATH" or "changed PATH" on standard output for
// each PDF that is not as its line says, and a summary line on standard
// error. Returns kVerifyMismatch when any is, kVerifyUsage when a report
// cannot be read or names no PDF with a digest.
int VerifyReports(const std::vector<std::string>& reports);

}  // namespace billprint
