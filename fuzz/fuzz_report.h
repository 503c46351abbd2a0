// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report of a fuzz input as the job run sets it up: command line, job
// lines, the layout kind of line 0, and the layout's report with its
// parameters. Shared by the targets that run whole jobs.
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "job/command_line.h"
#include "job/control_lines.h"
#include "job/job_lines.h"
#include "layouts/layout_registry.h"
#include "layouts/statement_report.h"
#include "statement/wrapping_surface.h"

namespace billprint::fuzz {

struct FuzzReport {
  explicit FuzzReport(const FuzzJob& input)
      : lines(JobLines::FromText(std::string(input.text))) {
    std::vector<std::string> args = {"job"};
    args.insert(args.end(), input.extraArgs.begin(), input.extraArgs.end());
    const JobArguments job = ReadCommandLine(args);
    const LayoutEntry* layout = ReadLayout(lines);
    if (layout == nullptr) return;
    ReportParameters parameters;
    parameters.jobLines = &lines;
    parameters.delimiter = job.delimiter;
    parameters.quote = job.quote;
    parameters.memoText = &memoText;
    parameters.printDate = "20241127";
    report = CreateReport(*layout, parameters);
    FUZZ_CHECK(report != nullptr);
  }

  const JobLines lines;
  WrappingSurface memoText;
  std::unique_ptr<StatementReport> report;  // none when line 0 names no layout
};

}  // namespace billprint::fuzz
