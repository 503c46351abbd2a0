// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/batch_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/json_string.h"
#include "job/file_name_text.h"
#include "programs/billprint-batch/progress_line.h"
#include "render/render_options.h"

namespace billprint {
namespace {

// What a PDF in place is: its digest and size, and the job's it was made of.
void AppendChecksums(std::string& line, const JobOutcome& outcome) {
  const bool inPlace = outcome.status == JobStatus::Printed ||
                       outcome.status == JobStatus::Replaced ||
                       outcome.status == JobStatus::Skipped;
  if (!inPlace || outcome.sha256.empty()) return;
  line += ", \"sha256\": \"" + outcome.sha256 + "\", \"bytes\": " + std::to_string(outcome.bytes);
  line += ", \"job_sha256\": ";
  if (outcome.jobSha256.empty()) {
    line += "null";
  } else {
    line += "\"" + outcome.jobSha256 + "\"";
  }
}

}  // namespace

BatchReport::BatchReport(const std::string& reportPath, bool append) : terminal_(isatty(2) != 0) {
  if (reportPath.empty()) return;
  if (reportPath == "-") {
    file_ = stdout;
    return;
  }
  // Never through a link that took the name after RefuseReportPath looked.
  // O_APPEND: each line lands at the file's end, after the earlier runs' lines.
  const int fd =
      open(reportPath.c_str(),
           O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC) | O_NOFOLLOW | O_CLOEXEC, 0666);
  file_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (file_ == nullptr) {
    const int error = errno;
    if (fd >= 0) close(fd);
    throw UsageError("Cannot write report file " + reportPath + ": " + std::strerror(error));
  }
  ownsFile_ = true;
}

BatchReport::~BatchReport() {
  if (ownsFile_) std::fclose(file_);
}

void BatchReport::Add(const JobOutcome& outcome) {
  if (outcome.status == JobStatus::Printed) ++printed_;
  if (outcome.status == JobStatus::Skipped) ++skipped_;
  if (outcome.status == JobStatus::Failed) ++failed_;
  if (outcome.status == JobStatus::NoLayout) ++noLayout_;
  if (outcome.status == JobStatus::Replaced) ++replaced_;
  if (file_ != nullptr) {
    // A name that is not UTF-8 comes as GBK text with its exact bytes beside it.
    std::string line = "{";
    AppendJsonFileName(line, "job", outcome.job);
    line += ", ";
    // A job that names no layout has no PDF, now or after any number of runs.
    if (outcome.status == JobStatus::NoLayout) {
      line += "\"pdf\": null";
    } else {
      AppendJsonFileName(line, "pdf", outcome.pdf);
    }
    line += ", \"status\": \"";
    line += JobStatusName(outcome.status);
    line += "\", \"pages\": ";
    line += outcome.pages < 0 ? "null" : std::to_string(outcome.pages);
    AppendChecksums(line, outcome);
    const bool written =
        outcome.status == JobStatus::Printed || outcome.status == JobStatus::Replaced;
    if (encrypted_ && written) line += ", \"encrypted\": true";
    if (!signedBy_.empty() && written) {
      line += ", \"signed\": true, \"certificate_sha256\": \"" + signedBy_ + "\"";
      if (timestamped_) line += ", \"timestamp\": true";
    }
    if (sealPictureOnly_ && written) {
      line += ", \"signed\": false, \"seal\": \"picture only\"";
    }
    line += ", \"message\": ";
    AppendJsonString(line, outcome.message);
    line += ", \"ms\": " + std::to_string(outcome.ms) + "}\n";
    // Each line is flushed, so a stopped run's report holds every job it finished.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
      writeFailed_ = true;
    }
  }
  // A job that names no layout is no failure of the run, but nothing of it
  // is rendered: it is named as a failed job is.
  if (outcome.status == JobStatus::Failed || outcome.status == JobStatus::NoLayout) {
    TellFailure(outcome);
  }
  ShowProgress(false);
}

void BatchReport::TellFailure(const JobOutcome& outcome) {
  // Said as it happens, report or not: an operator watching the run (or its
  // log) sees which job failed and why. The progress line is cleared first
  // and drawn again below the message.
  if (terminal_) std::fputs("\r\033[K", stderr);
  std::fprintf(stderr, "billprint-batch: %s: %s\n", FileNameUtf8(outcome.job).c_str(),
               outcome.message.c_str());
  if (terminal_) ShowProgress(true);
  std::fflush(stderr);
}

void BatchReport::ShowProgress(bool force) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastProgress_ < std::chrono::milliseconds(200)) return;
  lastProgress_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // A replaced statement is one more printed.
  const ProgressCounts counts{printed_ + replaced_, skipped_, failed_, noLayout_, total_};
  std::fprintf(stderr, "\r\033[K%s", ProgressLine(counts, seconds).c_str());
  std::fflush(stderr);
}

void BatchReport::Finish(bool stopped) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (terminal_) std::fprintf(stderr, "\r\033[K");
  const int jobs = printed_ + skipped_ + failed_ + noLayout_ + replaced_;
  // Replaced statements are named only in a run that has some.
  const std::string replaced =
      replaced_ > 0 ? ", " + std::to_string(replaced_) + " replaced" : std::string();
  std::fprintf(stderr,
               "billprint-batch: %s%d job%s: %d printed%s, %d skipped, %d failed, %d no layout in "
               "%.1f s (%.1f statements/s)\n",
               stopped ? "stopped after " : "", jobs, jobs == 1 ? "" : "s", printed_,
               replaced.c_str(), skipped_, failed_, noLayout_, seconds,
               seconds > 0 ? (printed_ + replaced_) / seconds : 0.0);
  if (writeFailed_) std::fprintf(stderr, "billprint-batch: the report could not be written\n");
}

}  // namespace billprint
