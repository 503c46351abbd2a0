#include "launcher/render/render_job.h"

#include "launcher/control_lines.h"
#include "launcher/job_lines.h"
#include "layouts/statement_report.h"

namespace billprint {

std::optional<RenderedReport> RenderJobFile(const RenderOptions& options) {
  const JobLines lines = JobLines::LoadFile(options.jobPath);
  const LayoutKind kind = ReadLayoutKind(lines);
  std::unique_ptr<StatementReport> report = CreateReport(kind);
  if (!report) return std::nullopt;
  report->FJobLines = &lines;
  report->FFirstDataLine = 4;
  report->FLastDataLine = lines.LineCount() - 1;
  report->FDelimiter = options.delimiter;
  report->FQuote = options.quote;
  report->FPrintDate = options.printDate;
  RenderedReport pages = report->Run();
  // The run of a print ends with the after-print event, which releases the
  // record tables; the pages hold their own copies of every text.
  report->AfterPrint();
  return pages;
}

}  // namespace billprint
