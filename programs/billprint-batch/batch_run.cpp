// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "job/file_name_text.h"
#include "job/job_names.h"
#include "job/job_source.h"
#include "output/pdf/sha256.h"
#include "programs/billprint-batch/archive_index.h"
#include "programs/billprint-batch/batch_exit_status.h"
#include "programs/billprint-batch/batch_report.h"
#include "programs/billprint-batch/commit_group.h"
#include "programs/billprint-batch/open_file_limit.h"
#include "programs/billprint-batch/output_folder.h"
#include "programs/billprint-batch/report_path.h"
#include "programs/billprint-batch/run_lock.h"
#include "programs/billprint-batch/run_metrics.h"
#include "programs/billprint-batch/statement_header.h"
#include "programs/billprint-batch/stop_signals.h"
#include "programs/billprint-batch/worker_pool.h"
#include "render/render_options.h"
#include "render/statement_passwords.h"

namespace billprint {
namespace {

int ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
  return 1;
}

// Today as "yyyymmdd", fixed once so that every statement of a run carries
// the same print date.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof(text), "%Y%m%d", &local);
  return text;
}

// The workers the run starts: --jobs (or one per processor), as many of them
// as the limit of open files lets the run talk to, and the finished PDFs it
// can hold to put on disk together.
WorkerRoom WorkersToStart(const BatchOptions& options, WorkerSettings& settings) {
  const int wanted = options.jobs > 0 ? options.jobs : ProcessorCount();
  const WorkerRoom room = MakeRoomForWorkers(wanted, kCommitGroupFiles);
  settings.openFileLimit = room.startLimit;
  if (room.workers < wanted) {
    const std::string asked =
        options.jobs > 0 ? "--jobs " + std::to_string(wanted) : std::to_string(wanted) + " workers";
    std::fprintf(stderr,
                 "billprint-batch: %s lowered to %d: the limit of open files (ulimit -n) is %lu "
                 "and each worker takes 2\n",
                 asked.c_str(), room.workers, room.limit);
  }
  return room;
}

// The job's PDF, unless the run has nothing to render for it: then outcome
// says why (skipped, or failed).
bool NeedsRendering(const BatchOptions& options, JobOutcome& outcome) {
  const PdfAtName existing = InspectPdf(outcome.pdf);
  if (existing.state == PdfAtName::kNotAFile) {
    outcome.status = JobStatus::Failed;
    outcome.message =
        "the PDF name " + outcome.pdf + " is taken by " + existing.what + ", not a regular file";
    return false;
  }
  if (existing.state != PdfAtName::kComplete) return true;
  const PdfFacts facts = ReadPdfFacts(outcome.pdf);
  const std::optional<FileDigest> job = DigestFile(outcome.job);
  // A PDF that records the digest of other job content than the job's now
  // is made again. One that records none (an earlier version's) is skipped
  // as it always was.
  const bool changed = job && !facts.jobSha256.empty() && facts.jobSha256 != job->sha256;
  if (changed || options.force) {
    outcome.replaces = changed;
    return true;
  }
  const std::optional<FileDigest> pdf = DigestFile(outcome.pdf);
  outcome.status = JobStatus::Skipped;
  outcome.message = "the PDF is already complete";
  // As a printed line would tell them (null when the file does not say).
  outcome.pages = facts.pages;
  if (pdf) {
    outcome.sha256 = pdf->sha256;
    outcome.bytes = pdf->bytes;
  }
  if (job) outcome.jobSha256 = job->sha256;
  // The header record is read again only for the archive index.
  if (!options.indexPath.empty()) {
    outcome.header = ReadStatementHeader(outcome.job, options.delimiter, options.quote);
  }
  return false;
}

// Whether a source or a list of job paths of the run is standard input ("-").
bool ReadsStandardInput(const BatchOptions& options) {
  for (const std::vector<std::string>* names : {&options.sources, &options.lists}) {
    for (const std::string& name : *names) {
      if (name == "-") return true;
    }
  }
  return false;
}

// Whether standard input has nothing to read now: the next job may be long in
// coming.
bool StandardInputWaits() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) == 0;
}

// The jobs of the run's shard, counted by going through its sources once
// before the run, for the progress line; nullopt when a source is standard
// input, which can be read only once.
std::optional<long> CountJobs(const BatchOptions& options) {
  if (ReadsStandardInput(options)) return std::nullopt;
  JobSource source(options.sources, options.lists, options.shardIndex, options.shardCount);
  long count = 0;
  while (source.Next()) ++count;
  return count;
}

}  // namespace

int RunBatch(const BatchOptions& options) {
  std::optional<StatementPasswords> pdfForm;
  try {
    RefuseReportPath(options);  // before anything is made
    RefuseIndexAndMetricsPaths(options);
    // Files of passwords are read (and their modes checked) before anything
    // is made too.
    pdfForm.emplace(options.pdfForm);
    if (pdfForm->DrawsSeal() && !pdfForm->Signs()) {
      std::fprintf(stderr, "billprint-batch: %s\n", kSealPictureOnlyNote);
    }
  } catch (const UsageError& usage) {
    std::fprintf(stderr, "billprint-batch: %s\n", usage.what());
    return kBatchExitUsage;
  }
  std::error_code error;
  std::filesystem::create_directories(options.outDir, error);
  if (!std::filesystem::is_directory(options.outDir)) {
    std::fprintf(stderr, "billprint-batch: cannot create the output folder %s%s%s\n",
                 options.outDir.c_str(), error ? ": " : "", error ? error.message().c_str() : "");
    return kBatchExitUsage;
  }
  // Every job would fail alike in a folder the run cannot write in: the
  // folder is the fault, said once, before any job.
  if (faccessat(AT_FDCWD, options.outDir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    std::fprintf(stderr, "billprint-batch: cannot write in the output folder %s: %s\n",
                 options.outDir.c_str(), std::strerror(errno));
    return kBatchExitUsage;
  }
  CatchStopSignals();
  // Taken before the report is opened: a second run of the shard must not
  // empty the report the first one is writing.
  RunLock lock(options.outDir, options.shardIndex, options.shardCount);
  std::string lockProblem;
  switch (lock.Take(lockProblem)) {
    case RunLock::Outcome::kTaken:
      break;
    case RunLock::Outcome::kStopped:
      BatchReport(std::string()).Finish(true);
      return kBatchExitStopped;
    case RunLock::Outcome::kNotTaken:
      std::fprintf(stderr, "billprint-batch: %s; going on without the lock\n", lockProblem.c_str());
      break;
  }
  std::optional<BatchReport> report;
  try {
    report.emplace(options.reportPath, options.appendReport);
    report->SetEncrypted(pdfForm->Encrypts());
    report->SetSigned(pdfForm->SigningFingerprint());
    report->SetTimestamped(pdfForm->TimeStamps());
    report->SetSealPictureOnly(pdfForm->DrawsSeal() && !pdfForm->Signs());
  } catch (const UsageError& usage) {
    std::fprintf(stderr, "billprint-batch: %s\n", usage.what());
    return kBatchExitUsage;
  }
  RemoveLeftoverParts(options.outDir, options.shardIndex, options.shardCount);
  if (report->ShowsProgress()) {
    if (const std::optional<long> total = CountJobs(options)) report->SetTotal(*total);
  }

  WorkerSettings settings;
  settings.delimiter = options.delimiter;
  settings.quote = options.quote;
  settings.printDate = options.printDate.empty() ? Today() : options.printDate;
  settings.check = options.check;
  settings.pdfForm = &*pdfForm;
  const WorkerRoom room = WorkersToStart(options, settings);
  WorkerPool pool(room.workers, settings, options.jobTimeout, room.groupFiles);
  std::optional<ArchiveIndex> index;
  if (!options.indexPath.empty()) index.emplace(options.indexPath);
  std::optional<RunMetrics> metrics;
  if (!options.metricsPath.empty()) {
    metrics.emplace(options.metricsPath, options.shardIndex, options.shardCount, room.workers);
    metrics->WriteNowAndThen();
  }
  // Every outcome goes to the report, the index and the metrics alike.
  const auto tell = [&](const JobOutcome& outcome) {
    report->Add(outcome);
    if (index) index->Add(outcome);
    if (metrics) {
      metrics->Add(outcome);
      metrics->WriteNowAndThen();
    }
  };
  const bool readsInput = ReadsStandardInput(options);
  JobSource source(options.sources, options.lists, options.shardIndex, options.shardCount);
  ClaimedNames claimed;

  bool sourceDone = false;
  std::vector<JobOutcome> done;
  while (!StopRequested()) {
    for (int slot; !sourceDone && !StopRequested() && (slot = pool.IdleWorker()) >= 0;) {
      // A job from standard input may be long in coming: the statements
      // finished so far do not wait for it.
      if (readsInput && StandardInputWaits()) {
        pool.CommitHeld(done);
        for (const JobOutcome& outcome : done) tell(outcome);
        done.clear();
        if (metrics) metrics->WriteWhenChanged();
      }
      std::optional<JobEntry> entry = source.Next();
      if (!entry) {
        sourceDone = true;
        break;
      }
      JobOutcome outcome;
      outcome.job = entry->path;
      if (!entry->error.empty()) {
        outcome.status = JobStatus::Failed;
        outcome.message = entry->error;
        tell(outcome);
        continue;
      }
      outcome.pdf = PdfPathFor(options.outDir, entry->path);
      if (!claimed.Claim(outcome.pdf)) {
        outcome.status = JobStatus::Failed;
        outcome.message =
            "another job of this run writes the same PDF " + FileNameUtf8(outcome.pdf);
        tell(outcome);
        continue;
      }
      if (!NeedsRendering(options, outcome)) {
        tell(outcome);
        continue;
      }
      const RenderRequest request{entry->path, outcome.pdf,
                                  PartPathFor(options.outDir, entry->path)};
      if (!pool.Send(slot, request, outcome)) tell(outcome);
    }
    if (!pool.Busy()) {
      if (sourceDone) break;
      continue;
    }
    pool.Collect(done);
    for (const JobOutcome& outcome : done) tell(outcome);
    done.clear();
  }
  const bool stopped = StopRequested();
  if (stopped) {
    pool.Stop(done);
    for (const JobOutcome& outcome : done) tell(outcome);
  }
  report->Finish(stopped);
  // Written when the run ends, stopped or not: what it finished.
  bool outputsFailed = index && !index->Write();
  if (metrics && !metrics->WriteAtEnd()) outputsFailed = true;
  // A stopped run's unfinished jobs count as failed too: it is stopped.
  if (stopped || report->WriteFailed() || outputsFailed) return kBatchExitStopped;
  return report->Failed() > 0 ? kBatchExitJobsFailed : kBatchExitDone;
}

}  // namespace billprint
