// SPDX-License-Identifier: Apache-2.0
#pragma once
// A worker process of billprint-batch: renders the jobs the run sends it, one
// at a time, exactly as billprint-render --pdf does, and answers with each
// job's outcome.
#include <sys/types.h>

#include <optional>
#include <string>

#include "job/job_status.h"
#include "output/files/output_file.h"
#include "programs/billprint-batch/statement_header.h"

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
  // A printed job's PDF as written: its SHA-256 and size; and the SHA-256 of
  // the job file as read (recorded in the PDF).
  std::string sha256;
  long long bytes = -1;
  std::string jobSha256;
  // A printed job's header record, for the archive index.
  StatementHeader header;
  // A printed job's PDF: complete, its bytes on their way to the disk, and
  // without its name yet (OutputFile::HandOver).
  std::optional<OutputFile::Handed> pdf;
};

// Never throws. A printed job's PDF is left to the caller to put on disk and
// in place (OutputFile::Adopt).
RenderOutcome RenderToPdf(const RenderRequest& request, const WorkerSettings& settings);

// The worker's whole life after fork, with the stop signals held back (see
// stop_signals.h): reads requests from requestFd, answers on outcomeFd (a
// Unix socket) with a message of twelve parts for each job, {status, pages,
// message, temporary name, sha256, bytes, job sha256, fund account, investor
// name, period start, period end, layout name}, a printed job's PDF going with it as an open
// file that the run puts on disk and in place (the worker never names a PDF). Ends the process when
// the run closes requestFd or sends SIGTERM. A job being rendered when SIGTERM comes is dropped at
// its next page, and answered for all the same.
[[noreturn]] void RunWorker(int requestFd, int outcomeFd, const WorkerSettings& settings);

}  // namespace billprint
