// SPDX-License-Identifier: Apache-2.0
#include "job/job_run.h"

#include <cstdio>

#include "job/command_line.h"
#include "job/control_lines.h"
#include "job/job_file.h"

namespace billprint {

namespace {

// Carries one job from the command line to the deletion of its file, with each step that touches
// the window system behind an optional callback. The loaded lines, delimiter and quote go into the
// launcher's own objects, and the report works on them through the parameters. The identity filled
// in while loading is what the deletion at the end compares against, so loading has to come first.
void Call(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

JobRunEnding RunJob(const std::vector<std::string>& args, LauncherData launcher,
                    const JobRunPlatform& platform) {
  Call(platform.disableTimer);
  Call(platform.hideTaskbarWindow);

  const JobArguments job = ReadCommandLine(args);
  JobFileIdentity read;
  launcher.memoContent = JobLines::LoadFile(job.path, &read);
  if (platform.jobFileRead) platform.jobFileRead(job.path, read);
  launcher.delimiter = job.delimiter;
  launcher.quote = job.quote;

  JobRunEnding outcome = JobRunEnding::NoLayout;
  if (const LayoutEntry* layout = ReadLayout(launcher.memoContent)) {
    ReportParameters parameters;
    // The parameters carry addresses of the launcher's objects, not copies, so those must outlive
    // the report.
    parameters.jobLines = &launcher.memoContent;
    parameters.delimiter = launcher.delimiter;
    parameters.quote = launcher.quote;
    parameters.memoText = &launcher.memoText;
    // Owned here, so it is freed whatever happens until the print or preview returns.
    std::unique_ptr<StatementReport> report = platform.createReport
                                                  ? platform.createReport(*layout, parameters)
                                                  : CreateReport(*layout, parameters);
    if (report && platform.uncovered) {
      // The search takes a single byte for each separator: the first of the string, or a comma and
      // a double quote when the string is empty.
      for (const UncoveredCharacter& found : FindUncoveredCharacters(
               launcher.memoContent, parameters.firstDataLine,
               launcher.delimiter.empty() ? ',' : launcher.delimiter[0],
               launcher.quote.empty() ? '"' : launcher.quote[0], platform.uncovered)) {
        std::fprintf(stderr, "billprint: %s: warning: %s\n", job.path.c_str(),
                     UncoveredLineMessage(found).c_str());
      }
    }
    if (report) {
      if (ReadPreviewMode(launcher.memoContent)) {
        if (platform.preview) platform.preview(*report);
        outcome = JobRunEnding::Previewed;
      } else {
        if (platform.print) platform.print(*report);
        outcome = JobRunEnding::Printed;
      }
    }
  } else if (platform.noLayout) {
    platform.noLayout(NoLayoutText(launcher.memoContent, job.path));
  }

  // Reached after printing, previewing or finding no layout, with the report already freed. Of the
  // deletion results only AnotherFile is passed on; a missing file or a failed removal goes by
  // silently.
  if (DeleteJobFileIfSame(job.path, read) == JobFileDeletion::AnotherFile && platform.jobFileLeft) {
    platform.jobFileLeft(job.path);
  }
  Call(platform.closeLauncher);
  return outcome;
}

}  // namespace billprint
