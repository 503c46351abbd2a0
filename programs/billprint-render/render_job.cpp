#include "programs/billprint-render/render_job.h"

#include <malloc.h>

#include <utility>

#include "launcher/control_lines.h"
#include "layouts/report_factory.h"

namespace billprint {

RenderJob::RenderJob(const RenderOptions& options)
    : lines_(JobLines::LoadFile(options.jobPath)), textBytes_(lines_.TextBytes()) {
  report_ = CreateReport(ReadLayoutKind(lines_));
  if (!report_) return;
  // The job runs once: its lines give their memory back as the record
  // tables take them in.
  lines_.ReleaseReadLines();
  report_->FJobLines = &lines_;
  report_->FFirstDataLine = 4;
  report_->FLastDataLine = lines_.LineCount() - 1;
  report_->FDelimiter = options.delimiter;
  report_->FQuote = options.quote;
  report_->FPrintDate = options.printDate;
}

RenderJob::~RenderJob() = default;

const std::string& RenderJob::Title() const { return report_->Title(); }

void RenderJob::Run(const Report::PageSink& onPage) {
  // The layout reads the job's lines only at the start of the run, into its
  // labels and record tables; by the first page they are no longer needed
  // and a long job's text goes back to the system while the pages are drawn.
  bool linesReleased = false;
  report_->Run([&](Page& page) {
    if (!linesReleased) {
      linesReleased = true;
      JobLines released;  // a moved-into string would keep its buffer
      std::swap(lines_, released);
    }
    onPage(page);
  });
  // A run that prints ends with the after-print event, which releases the
  // record tables. Their memory goes back to the system before the outputs
  // are finished (a PDF embeds its fonts then), although the renderer keeps
  // freed memory for reuse otherwise.
  report_->AfterPrint();
  malloc_trim(0);
}

}  // namespace billprint
