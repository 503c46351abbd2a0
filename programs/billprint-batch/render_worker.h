// SPDX-License-Identifier: Apache-2.0
#pragma once
// A worker process of billprint-batch: renders the jobs the run sends it, one
// at a time, exactly as billprint-render --pdf does, and answers with each
// job's outcome.
#include <sys/types.h>

#include <functional>
#include <string>

#include "job/job_status.h"

namespace billprint {

class StatementPasswords;

struct WorkerSettings {
  char delimiter = ',';
  char quote = '"';
  std::string printDate;  // "yyyymmdd"
  bool check = false;
  // The soft limit of open files the run started with, given back to each
  // worker (the run may have raised its own); 0 leaves the limit as it is.
  unsigned long openFileLimit = 0;
  // The PDF files' form and each job's passwords, read by the run before it
  // forks its workers (none pass through a pipe or a command line); null
  // for plain PDF files.
  const StatementPasswords* pdfForm = nullptr;
};

struct RenderRequest {
  std::string jobPath;
  std::string pdfPath;
  // The mkstemp template of the name the PDF is written under where the file
  // system cannot write it without a name (PartPathFor).
  std::string partPath;
};

struct RenderOutcome {
  JobStatus status = JobStatus::Failed;
  int pages = 0;
  std::string message;  // UTF-8
};

// A finished PDF about to be renamed into place: its pages and which file it
// is, so that whoever sees that file under the PDF's name knows this job put
// it there.
struct FinishedPdf {
  int pages = 0;
  dev_t device = 0;
  ino_t inode = 0;
};

// Never throws; beforeRename (when given) hears of the finished PDF just
// before it is renamed into place.
RenderOutcome RenderToPdf(const RenderRequest& request, const WorkerSettings& settings,
                          const std::function<void(const FinishedPdf&)>& beforeRename = {});

// What a worker writes to the run, each a message of three parts:
//   {kRenamingNote, pages, "device:inode"}  just before it renames a PDF into place
//   {status, pages, message}                 a job's outcome (RenderOutcome)
inline constexpr char kRenamingNote[] = "renaming";

// The worker's whole life after fork, with the stop signals held back (see
// stop_signals.h): reads requests from requestFd, writes to outcomeFd, ends
// the process when the run closes requestFd or sends SIGTERM. A job being
// rendered when SIGTERM comes is dropped with its part file at its next page,
// and answered for all the same, as is a job whose PDF was already in place.
[[noreturn]] void RunWorker(int requestFd, int outcomeFd, const WorkerSettings& settings);

}  // namespace billprint
