// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a run tells: one JSON line per job in the report file, a progress line
// on a terminal while it runs, a line on standard error for each failed job,
// and a summary line on standard error.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "job/job_status.h"
#include "programs/billprint-batch/statement_header.h"

namespace billprint {

struct JobOutcome {
  std::string job;
  std::string pdf;
  JobStatus status = JobStatus::Failed;
  int pages = -1;  // -1: not known (null in the report)
  std::string message;
  long long ms = 0;
  // Printed or replaced: the PDF as written; skipped: as it is on disk.
  std::string sha256;  // empty: not known
  long long bytes = -1;
  std::string jobSha256;  // of the job file as read
  // An earlier run's PDF made from other job content stands under its name:
  // printed, the job is reported replaced.
  bool replaces = false;
  // Printed or replaced: from the worker; skipped: read only for an index.
  StatementHeader header;
};

class BatchReport {
 public:
  // reportPath: empty for none, "-" for standard output; append: the lines go
  // after what the file holds (an earlier run's lines are kept), otherwise the
  // file is emptied first. Throws UsageError when the file cannot be created.
  explicit BatchReport(const std::string& reportPath, bool append = false);
  ~BatchReport();
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  void Add(const JobOutcome& outcome);
  // The summary line on standard error; stopped: the run was interrupted.
  void Finish(bool stopped);

  // Whether the progress line is shown (standard error is a terminal).
  bool ShowsProgress() const { return terminal_; }
  // The number of jobs of the run, counted before it: the progress line
  // then shows done/total and the time left.
  void SetTotal(long total) { total_ = total; }
  // The run encrypts its PDF files: each printed statement's line says so
  // ("encrypted": true).
  void SetEncrypted(bool encrypted) { encrypted_ = encrypted; }
  // The run signs its PDF files with the certificate of this SHA-256
  // fingerprint (hexadecimal): each statement written says so.
  void SetSigned(std::string fingerprint) { signedBy_ = std::move(fingerprint); }
  // The run's signatures are time-stamped: each statement written says so
  // ("timestamp": true); a statement whose stamp failed is a failed job.
  void SetTimestamped(bool timestamped) { timestamped_ = timestamped; }
  // The run draws the seal's picture without signing: each statement
  // written says that it shows the picture alone (a picture is no seal).
  void SetSealPictureOnly(bool only) { sealPictureOnly_ = only; }

  int Failed() const { return failed_; }
  bool WriteFailed() const { return writeFailed_; }

 private:
  void ShowProgress(bool force);
  // One line on standard error for a failed job or one that names no
  // layout: its name and the reason.
  void TellFailure(const JobOutcome& outcome);

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  bool writeFailed_ = false;
  bool terminal_ = false;
  bool encrypted_ = false;
  std::string signedBy_;  // empty: unsigned
  bool timestamped_ = false;
  bool sealPictureOnly_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastProgress_{};
  int printed_ = 0;
  int skipped_ = 0;
  int failed_ = 0;
  int noLayout_ = 0;
  int replaced_ = 0;
  std::optional<long> total_;
};

}  // namespace billprint
