// SPDX-License-Identifier: Apache-2.0
#include "tests/e2e/program_run.h"

#include "tests/support/child_process.h"

namespace billprint::e2e {

// Both functions delegate to the shared child process runner and keep only part of its result:
// status and standard error here, standard output alone in ReadCommand, whose callers therefore
// never see the exit status.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::optional<std::string>>& environment) {
  testing::ProgramRun run;
  run.program = program;
  run.args = args;
  run.environment = environment;
  run.timeLimitSeconds = 600;
  const testing::ProgramResult result = testing::RunProgram(run);
  return {result.status, result.standardError};
}

std::string ReadCommand(const std::string& commandLine) {
  return testing::RunCommand("/bin/sh", {"-c", commandLine}).out;
}

}  // namespace billprint::e2e
