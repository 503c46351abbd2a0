// SPDX-License-Identifier: Apache-2.0
#pragma once
// The end-to-end tests' short forms of the tests' child process runner
// (tests/support/child_process.h): a program with a changed environment, its
// exit status and standard error; a shell command line's standard output.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace billprint::e2e {

struct ProgramResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string standardError;
};

// environment: a value sets the variable, nullopt removes it.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::optional<std::string>>& environment);

// Runs a shell command line and returns its standard output.
std::string ReadCommand(const std::string& commandLine);

}  // namespace billprint::e2e
