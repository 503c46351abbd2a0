// SPDX-License-Identifier: Apache-2.0
#pragma once
// The launcher's job run (tmrAutoPrintTimer) as plain steps, with the window
// system's part passed in as callbacks:
//   1 disable the timer, 2 hide the taskbar window, 3 load the job file at the
//   trimmed path, 4 read the delimiter and the quote, 5 read the layout kind,
//   6 create the report, set its parameters, print or preview it and free it,
//   7 delete the job file at the trimmed path (only while it still names the
//   file read in step 3), 8 close the launcher.
// An error ends the run where it happens (the report, if any, is freed): the
// file is neither deleted nor the launcher closed, and the error propagates.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "job/job_file.h"
#include "job/job_lines.h"
#include "job/uncovered_characters.h"
#include "layouts/layout_registry.h"
#include "layouts/statement_report.h"
#include "statement/wrapping_surface.h"

namespace billprint {

enum class JobRunEnding { Printed, Previewed, NoLayout };

struct JobRunPlatform {
  std::function<void()> disableTimer;
  std::function<void()> hideTaskbarWindow;
  // Creates the report of a layout with its parameters; CreateReport when left empty.
  std::function<std::unique_ptr<StatementReport>(const LayoutEntry&, const ReportParameters&)>
      createReport;
  // The character of a GBK character that no installed face draws, or 0;
  // each such character of the job is warned of on standard error before
  // the print or preview. Empty: not looked for.
  UncoveredFn uncovered;
  std::function<void(StatementReport&)> print;
  std::function<void(StatementReport&)> preview;
  std::function<void()> closeLauncher;
  // The job file has been read (step 3): which file it was.
  std::function<void(const std::string& path, const JobFileIdentity& read)> jobFileRead;
  // Step 7 left the path alone: it no longer names the file that was read.
  std::function<void(const std::string& path)> jobFileLeft;
  // Step 6 found no layout on line 0 (nothing is printed or shown; the run
  // goes on to delete the job file and close the launcher): why, as
  // NoLayoutText says it for the trimmed path.
  std::function<void(const std::string& reason)> noLayout;
};

// The launcher's own data that the job run fills and lends to the report.
struct LauncherData {
  JobLines& memoContent;
  WrappingSurface& memoText;
  std::string& delimiter;
  std::string& quote;
};

// args are the arguments after the program's name.
JobRunEnding RunJob(const std::vector<std::string>& args, LauncherData launcher,
                    const JobRunPlatform& platform);

}  // namespace billprint
