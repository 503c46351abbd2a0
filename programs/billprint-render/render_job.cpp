#include "programs/billprint-render/render_job.h"

#include "launcher/control_lines.h"
#include "layouts/report_factory.h"

namespace billprint {

RenderJob::RenderJob(const RenderOptions& options) : lines_(JobLines::LoadFile(options.jobPath)) {
  report_ = CreateReport(ReadLayoutKind(lines_));
  if (!report_) return;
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
  report_->Run(onPage);
  // A run that prints ends with the after-print event, which releases the
  // record tables.
  report_->AfterPrint();
}

}  // namespace billprint
