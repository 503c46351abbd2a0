#include "programs/billprint-batch/batch_run.h"

#include <sched.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "launcher/file_name_text.h"
#include "programs/billprint-batch/batch_report.h"
#include "programs/billprint-batch/job_names.h"
#include "programs/billprint-batch/job_source.h"
#include "programs/billprint-batch/output_folder.h"
#include "programs/billprint-batch/report_path.h"
#include "programs/billprint-batch/worker_pool.h"
#include "programs/billprint-render/render_options.h"

namespace billprint {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

// No SA_RESTART: a wait for the workers returns at once.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a worker that died is found by its pipe's end
}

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

}  // namespace

int RunBatch(const BatchOptions& options) {
  try {
    RefuseReportPath(options);  // before anything is made
  } catch (const UsageError& usage) {
    std::fprintf(stderr, "billprint-batch: %s\n", usage.what());
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(options.outDir, error);
  if (!std::filesystem::is_directory(options.outDir)) {
    std::fprintf(stderr, "billprint-batch: cannot create the output folder %s%s%s\n",
                 options.outDir.c_str(), error ? ": " : "", error ? error.message().c_str() : "");
    return 2;
  }
  std::optional<BatchReport> report;
  try {
    report.emplace(options.reportPath);
  } catch (const UsageError& usage) {
    std::fprintf(stderr, "billprint-batch: %s\n", usage.what());
    return 2;
  }
  RemoveLeftoverParts(options.outDir, options.shardIndex, options.shardCount);
  CatchStopSignals();

  WorkerSettings settings;
  settings.delimiter = options.delimiter;
  settings.quote = options.quote;
  settings.printDate = options.printDate.empty() ? Today() : options.printDate;
  settings.check = options.check;
  WorkerPool pool(options.jobs > 0 ? options.jobs : ProcessorCount(), settings);
  JobSource source(options.sources, options.lists, options.shardIndex, options.shardCount);
  ClaimedNames claimed;

  bool sourceDone = false;
  std::vector<JobOutcome> done;
  while (g_stopRequested == 0) {
    for (int slot; !sourceDone && g_stopRequested == 0 && (slot = pool.IdleWorker()) >= 0;) {
      std::optional<JobEntry> entry = source.Next();
      if (!entry) {
        sourceDone = true;
        break;
      }
      JobOutcome outcome;
      outcome.job = entry->path;
      if (!entry->error.empty()) {
        outcome.status = "failed";
        outcome.message = entry->error;
        report->Add(outcome);
        continue;
      }
      outcome.pdf = PdfPathFor(options.outDir, entry->path);
      if (!claimed.Claim(outcome.pdf)) {
        outcome.status = "failed";
        outcome.message = "another job of this run writes the same PDF " + FileNameUtf8(outcome.pdf);
        report->Add(outcome);
        continue;
      }
      if (!options.force && IsCompletePdf(outcome.pdf)) {
        outcome.status = "skipped";
        outcome.message = "the PDF is already complete";
        report->Add(outcome);
        continue;
      }
      const RenderRequest request{entry->path, outcome.pdf,
                                  PartPathFor(options.outDir, entry->path)};
      if (!pool.Send(slot, request, outcome)) report->Add(outcome);
    }
    if (!pool.Busy()) {
      if (sourceDone) break;
      continue;
    }
    pool.Collect(done);
    for (const JobOutcome& outcome : done) report->Add(outcome);
    done.clear();
  }
  const bool stopped = g_stopRequested != 0;
  if (stopped) {
    pool.Stop(done);
    for (const JobOutcome& outcome : done) report->Add(outcome);
  }
  report->Finish(stopped);
  return stopped || report->Failed() > 0 || report->WriteFailed() ? 1 : 0;
}

}  // namespace billprint
