// SPDX-License-Identifier: Apache-2.0
// PrintReport: one run of a report on the system's default printer.
//
// The pages are drawn into a PDF document held in memory, and the document
// is handed to the print server only once every page is there, as one job
// through the CUPS client library. Cancel before the server has accepted the
// job sends nothing (or cancels the unfinished job); a refusal, a server that
// goes away or a document that could not be completed is an error the user
// sees; no temporary file holds the statement at any time.
#include "output/print/report_printer.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "output/pdf/pdf_page_writer.h"
#include "output/print/print_job_submission.h"
#include "output/print/print_progress.h"

namespace billprint {
namespace {

// Raises the report's after-print event when the printer job has ended,
// however it ended (sent, cancelled, failed).
class AfterPrintOnExit {
 public:
  explicit AfterPrintOnExit(Report& report) : report_(report) {}
  ~AfterPrintOnExit() noexcept(false) {
    if (std::uncaught_exceptions() > 0) {
      // Never throw over an error already on its way out.
      try {
        report_.AfterPrint();
      } catch (...) {
      }
      return;
    }
    report_.AfterPrint();
  }
  AfterPrintOnExit(const AfterPrintOnExit&) = delete;
  AfterPrintOnExit& operator=(const AfterPrintOnExit&) = delete;

 private:
  Report& report_;
};

// A complete PDF ends with its end-of-file marker.
bool EndsLikeAPdf(const std::string& pdf) {
  std::string_view tail = std::string_view(pdf).substr(pdf.size() > 32 ? pdf.size() - 32 : 0);
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) {
    tail.remove_suffix(1);
  }
  return pdf.starts_with("%PDF-") && tail.ends_with("%%EOF");
}

// Tells progress that the run has ended, however it ended.
class FinishedOnExit {
 public:
  explicit FinishedOnExit(PrintProgress& progress) : progress_(progress) {}
  ~FinishedOnExit() { progress_.Finished(); }
  FinishedOnExit(const FinishedOnExit&) = delete;
  FinishedOnExit& operator=(const FinishedOnExit&) = delete;

 private:
  PrintProgress& progress_;
};

// The pages as one PDF job on printer; the report, when there is one, hears
// AfterPrint however the job ends.
PrintResult SendPages(RenderedReport& pages, const std::string& printer,
                      const QueueSettings& settings, PrintProgress* shownProgress, Report* report) {
  const SheetOffset offset = settings.offset;
  PrintResult result;
  result.printer = printer;
  result.offset = offset;
  // A run whose before-print handler cleared its print flag prints nothing:
  // no job, so no after-print either.
  if (pages.pages.empty()) return result;

  std::optional<AfterPrintOnExit> afterPrint;
  if (report != nullptr) afterPrint.emplace(*report);
  PrintProgress silent;
  PrintProgress& progress = shownProgress != nullptr ? *shownProgress : silent;
  progress.Started(static_cast<int>(pages.pages.size()));
  const FinishedOnExit finished(progress);
  const auto cancelled = [&result] {  // nothing is sent
    result.outcome = PrintResult::Outcome::Cancelled;
    return result;
  };
  std::string pdf;
  {
    PdfPageWriter writer(pdf, pages.title, pages.pageWidth, pages.pageHeight);
    for (std::size_t i = 0; i < pages.pages.size(); ++i) {
      if (progress.Cancelled()) return cancelled();
      ShiftPage(pages.pages[i], offset);
      writer.WritePage(pages.pages[i]);
      progress.PageDone(static_cast<int>(i + 1));
    }
    if (progress.Cancelled()) return cancelled();
    writer.Finish();
  }
  if (!EndsLikeAPdf(pdf)) {
    throw BillprintError(MessageId::PrintJobNotWritten, {printer});
  }
  const std::optional<int> job =
      SubmitPrintJob(printer, settings, GbkToUtf8(pages.title), pdf, [&progress] {
        progress.KeepResponsive();
        return !progress.Cancelled();
      });
  // Cancelled before the server accepted the job: the unfinished job was
  // cancelled on the server, nothing prints.
  if (!job) return cancelled();
  result.outcome = PrintResult::Outcome::Sent;
  result.pages = static_cast<int>(pages.pages.size());
  return result;
}

}  // namespace

PrintResult PrintReport(Report& report, PrintProgress* progress,
                        const QueueSettingsFor& settingsFor) {
  // Qt itself would print to the first printer it finds, or fail silently.
  // The destination is the one the job goes to, as the print server names it.
  const std::string printer = FindDefaultPrinter();
  // Known before the run: a setting that cannot be used prints nothing.
  const QueueSettings settings = settingsFor ? settingsFor(printer) : QueueSettings{};
  RenderedReport pages = report.Run();
  return SendPages(pages, printer, settings, progress, &report);
}

PrintResult PrintPages(RenderedReport pages, const std::string& printer,
                       const QueueSettings& settings, PrintProgress* progress) {
  return SendPages(pages, printer, settings, progress, nullptr);
}

}  // namespace billprint
