/*
 * Runs one job from arguments to deletion: it loads the job file into the launcher's store, picks
 * a layout from it, hands a report to the print or preview callback, then deletes the file and
 * closes the launcher. An exception from loading, printing or previewing passes straight through,
 * so the deletion and the closing are skipped. The returned outcome tells which branch was taken,
 * not whether a callback was set.
 */
#include "launcher/job_run.h"

#include "launcher/command_line.h"
#include "launcher/control_lines.h"
#include "launcher/job_file.h"

namespace billprint {

namespace {

void Call(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

JobOutcome RunJob(const std::vector<std::string>& args, LauncherData launcher,
                  const JobRunPlatform& platform) {
  Call(platform.disableTimer);
  Call(platform.hideTaskbarWindow);

  const JobArguments job = ReadCommandLine(args);
  JobFileIdentity read;
  launcher.memoContent = JobLines::LoadFile(job.path, &read);
  if (platform.jobFileRead) platform.jobFileRead(job.path, read);
  launcher.delimiter = job.delimiter;
  launcher.quote = job.quote;

  // Stays NoLayout when the kind is None or the factory returns null.
  JobOutcome outcome = JobOutcome::NoLayout;
  const LayoutKind kind = ReadLayoutKind(launcher.memoContent);
  if (kind != LayoutKind::None) {
    // Owned here, so it is freed whatever happens until the print or preview returns.
    std::unique_ptr<StatementReport> report =
        platform.createReport ? platform.createReport(kind) : CreateReport(kind);
    if (report) {
      report->FDelimiter = launcher.delimiter;
      report->FQuote = launcher.quote;
      report->FJobLines = &launcher.memoContent;
      report->FFirstDataLine = 4;
      // Index of the last line: a 10-line file gives 4 to 9, a four-line one gives 4 to 3, which
      // holds no data.
      report->FLastDataLine = launcher.memoContent.LineCount() - 1;
      report->FMemoText = &launcher.memoText;
      if (ReadPreviewMode(launcher.memoContent)) {
        if (platform.preview) platform.preview(*report);
        outcome = JobOutcome::Previewed;
      } else {
        if (platform.print) platform.print(*report);
        outcome = JobOutcome::Printed;
      }
    }
  }

  if (DeleteJobFileIfSame(job.path, read) == JobFileDeletion::AnotherFile && platform.jobFileLeft) {
    platform.jobFileLeft(job.path);
  }
  Call(platform.closeLauncher);
  return outcome;
}

}  // namespace billprint
