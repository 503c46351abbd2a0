// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/render_worker.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "common/billprint_error.h"
#include "common/gbk_bytes.h"
#include "common/gbk_codec.h"
#include "common/heap_reuse.h"
#include "job/error_text.h"
#include "job/job_check.h"
#include "job/render_job.h"
#include "layouts/layout_registry.h"
#include "output/pdf/font_chain.h"
#include "output/pdf/pdf_page_writer.h"
#include "output/pdf/sha256.h"
#include "programs/billprint-batch/stop_signals.h"
#include "programs/billprint-batch/worker_channel.h"
#include "render/statement_passwords.h"

namespace billprint {
namespace {

// Busy from a request read until its answer is written.
volatile std::sig_atomic_t g_busy = 0;
volatile std::sig_atomic_t g_stop = 0;
// The run that started the worker.
volatile pid_t g_run = 0;

// Whether the run that started the worker is gone (its parent is then
// another process).
bool RunGone() { return getppid() != g_run; }

// Idle, the worker ends at once; busy, it drops the job at its next page (or
// hands its finished PDF to the run) and answers for it before it ends. When
// the run itself is gone (SIGTERM is the signal its end sends), nobody would
// report the job: the worker ends at once, and its PDF, which has no name,
// with it.
void OnTerminate(int) {
  if (g_busy == 0 || RunGone()) _exit(0);
  g_stop = 1;
}

// An outcome's message and header fields are cut so that every answer fits
// in one atomic pipe write: the run never finds half an answer, whenever the
// worker dies.
constexpr std::size_t kMaxMessageBytes = 2400;
constexpr std::size_t kMaxHeaderFieldBytes = 160;

std::string CutForPipe(std::string text) {
  if (text.size() <= kMaxMessageBytes) return text;
  std::size_t end = kMaxMessageBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // UTF-8
  text.resize(end);
  return text;
}

// A header field (GBK) cut on a character's end.
std::string CutFieldForPipe(const std::string& gbk) {
  std::size_t end = 0;
  while (end < gbk.size()) {
    const std::size_t next = end + GbkCharLength(gbk, end);
    if (next > kMaxHeaderFieldBytes) break;
    end = next;
  }
  return gbk.substr(0, end);
}

// A job without a PDF: failed, or naming no layout.
RenderOutcome NotPrinted(JobStatus status, std::string message) {
  RenderOutcome outcome;
  outcome.status = status;
  outcome.message = std::move(message);
  return outcome;
}

std::string CheckSummary(const JobCheck& check) {
  std::string text = std::to_string(check.problems.size()) +
                     (check.problems.size() == 1 ? " problem" : " problems") + " found by --check";
  const std::size_t shown = check.problems.size() < 3 ? check.problems.size() : 3;
  for (std::size_t i = 0; i < shown; ++i) {
    const JobProblem& problem = check.problems[i];
    text += i == 0 ? ": " : "; ";
    text += JobProblemPlace(problem);
    text += problem.message;
  }
  if (shown < check.problems.size()) text += "; ...";
  return text;
}

RenderOutcome Render(const RenderRequest& request, const WorkerSettings& settings) {
  if (settings.check) {
    const JobCheck check = CheckJobFile(request.jobPath, settings.delimiter, settings.quote);
    const bool onlyNoLayout =
        check.problems.size() == 1 && check.problems[0].kind == JobProblemKind::NoLayout;
    if (!check.Clean() && !onlyNoLayout) return NotPrinted(JobStatus::Failed, CheckSummary(check));
  }
  // Read once before the job is: the digest the PDF records and the report
  // tells. A job file that changes while its statement is made is made again
  // by the next run that finds it changed.
  const std::optional<FileDigest> jobDigest = DigestFile(request.jobPath);
  ReportParameters parameters;
  parameters.delimiter.assign(1, settings.delimiter);
  parameters.quote.assign(1, settings.quote);
  parameters.printDate = settings.printDate;
  RenderJob job(request.jobPath, parameters);
  if (!job.HasLayout()) return NotPrinted(JobStatus::NoLayout, job.NoLayoutReason(""));
  const StatementHeader header = ReadStatementHeader(job);
  std::error_code ignored;
  if (std::filesystem::equivalent(request.pdfPath, request.jobPath, ignored)) {
    return NotPrinted(JobStatus::Failed, "the PDF would overwrite the job file");
  }
  PdfForm form = settings.pdfForm != nullptr ? settings.pdfForm->FormFor(job) : PdfForm{};
  if (jobDigest) form.jobSha256 = jobDigest->sha256;
  form.digest = true;
  // Characters no installed face has print as the missing glyph, which an
  // archival PDF must not show.
  const auto uncovered = job.UncoveredCharacters(
      [](std::string_view character) { return FontChain::Shared().UncoveredIn(character); });
  for (const UncoveredCharacter& found : uncovered) {
    std::fprintf(stderr, "billprint-batch: %s: %s%s\n", request.jobPath.c_str(),
                 form.archival ? "" : "warning: ", UncoveredLineMessage(found).c_str());
  }
  if (form.archival && !uncovered.empty()) {
    return NotPrinted(JobStatus::Failed, UncoveredLineMessage(uncovered.front()) +
                                             "; an archival PDF cannot show a missing glyph");
  }
  int pages = 0;
  // Written as billprint-render writes it, without a name; the run puts it
  // on disk and in place together with other finished statements.
  // The job's password is taken before its lines are let go; the writer
  // clears it once the document is encrypted.
  PdfPageWriter pdf(request.pdfPath, job.Title(), request.partPath, std::move(form));
  job.Run([&](Page& page) {
    if (g_stop != 0) throw BillprintError("stopped before the statement was complete");
    pdf.WritePage(page);
    ++pages;
  });
  RenderOutcome printed;
  printed.pdf = pdf.FinishAndHandOver();
  printed.status = JobStatus::Printed;
  printed.pages = pages;
  printed.sha256 = pdf.Sha256();
  printed.bytes = pdf.BytesWritten();
  if (jobDigest) printed.jobSha256 = jobDigest->sha256;
  printed.header = header;
  return printed;
}

// Closes every descriptor but the standard ones and the worker's two pipes,
// so that the run sees the end of a pipe as soon as its worker is gone.
void CloseInheritedFiles(int keepA, int keepB) {
  const unsigned low = static_cast<unsigned>(keepA < keepB ? keepA : keepB);
  const unsigned high = static_cast<unsigned>(keepA < keepB ? keepB : keepA);
  if (low > 3) close_range(3, low - 1, 0);
  if (high > low + 1) close_range(low + 1, high - 1, 0);
  close_range(high + 1, ~0U, 0);
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull >= 0) {
    dup2(devNull, 0);  // the run may read job paths from standard input
    close(devNull);
  }
}

}  // namespace

RenderOutcome RenderToPdf(const RenderRequest& request, const WorkerSettings& settings) {
  try {
    return Render(request, settings);
  } catch (const std::exception& error) {
    // As billprint-render words it ("Out of memory" too: everything the job
    // held is given back by now, and the worker goes on).
    return NotPrinted(JobStatus::Failed, ErrorTextUtf8(error));
  }
}

void RunWorker(int requestFd, int outcomeFd, const WorkerSettings& settings) {
  // The worker ends with the run, however the run ends (kill -9 of it
  // alone, the out-of-memory killer): a run that died before the signal was
  // asked for is seen by the parent having changed.
  g_run = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (RunGone()) _exit(0);
  // The run answers Ctrl-C and a hang-up (sent to the whole process group)
  // and stops its workers itself. The stop signals were held back across
  // fork, so none is lost to the run's handler inherited with it.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigprocmask(SIG_UNBLOCK, &StopSignalSet(), nullptr);
  if (settings.openFileLimit > 0) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && settings.openFileLimit < limit.rlim_cur) {
      limit.rlim_cur = settings.openFileLimit;
      setrlimit(RLIMIT_NOFILE, &limit);
    }
  }
  CloseInheritedFiles(requestFd, outcomeFd);
  // One statement after another in the same heap: the pages a statement
  // touched stay resident for the next (a far larger one is trimmed after).
  KeepHeapForReuse();

  // The report font is opened once per worker, before any job is in
  // memory, and serves every document it writes (each glyph read once). A
  // font that cannot be opened fails each job with its reason.
  try {
    FontChain::Shared();
  } catch (const std::exception&) {
  }
  for (;;) {
    const auto message = ReadMessage(requestFd);
    if (!message || message->size() != 3) break;
    g_busy = 1;
    RenderOutcome outcome = RenderToPdf({(*message)[0], (*message)[1], (*message)[2]}, settings);
    // Answered even when a stop came meanwhile: the run reports what was done.
    const bool answered = WriteMessage(
        outcomeFd,
        {std::string(JobStatusName(outcome.status)), std::to_string(outcome.pages),
         CutForPipe(outcome.message), outcome.pdf ? outcome.pdf->temporary : std::string(),
         outcome.sha256, std::to_string(outcome.bytes), outcome.jobSha256,
         CutFieldForPipe(outcome.header.account), CutFieldForPipe(outcome.header.investor),
         CutFieldForPipe(outcome.header.periodStart), CutFieldForPipe(outcome.header.periodEnd),
         outcome.header.layout},
        outcome.pdf ? outcome.pdf->fd : -1);
    // The run holds the file now (or, gone, nobody: without a name it is gone).
    if (outcome.pdf) close(outcome.pdf->fd);
    g_busy = 0;
    if (g_stop != 0 || !answered) break;
  }
  std::fflush(stderr);
  _exit(0);
}

}  // namespace billprint
