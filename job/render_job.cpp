// SPDX-License-Identifier: Apache-2.0
#include "job/render_job.h"

#include <utility>

#include "common/heap_reuse.h"
#include "job/control_lines.h"
#include "statement/header_record.h"

namespace billprint {

RenderJob::RenderJob(const std::string& jobPath, ReportParameters parameters)
    : lines_(JobLines::LoadFile(jobPath)),
      delimiter_(parameters.delimiter),
      quote_(parameters.quote) {
  const LayoutEntry* layout = ReadLayout(lines_);
  layout_ = layout;
  if (layout == nullptr) return;
  // The job runs once: its lines give their memory back as the record
  // tables take them in.
  lines_.ReleaseReadLines();
  parameters.jobLines = &lines_;
  parameters.lastDataLine = -1;
  report_ = CreateReport(*layout, parameters);
}

RenderJob::~RenderJob() = default;

std::string RenderJob::NoLayoutReason(const std::string& path) const {
  return NoLayoutText(lines_, path);
}

const std::string& RenderJob::Title() const { return report_->Title(); }

RenderJob::SealTenths RenderJob::SealPlace() const {
  // Design pixels of 1/96 inch.
  const auto tenths = [](int pixels) { return (pixels * 254 + 48) / 96; };
  const SealArea& area = report_->SealPlace();
  return {tenths(area.left), tenths(area.top), tenths(area.width)};
}

std::string RenderJob::HeaderField(int number) const {
  // The header record is the first data line whose record type is "1", as
  // the layouts find it.
  constexpr int kFirstDataLine = 4;
  for (int i = kFirstDataLine; i < lines_.LineCount(); ++i) {
    const std::string_view line = lines_.Line(i);
    if (line.size() < 2 || line[1] != '1') continue;
    std::string value;
    SplitHeaderFields(line, delimiter_, quote_,
                      [&](int field, std::string_view text) {
                        if (field == number) value.assign(text);
                      },
                      {});
    return value;
  }
  return {};
}

std::vector<UncoveredCharacter> RenderJob::UncoveredCharacters(const UncoveredFn& uncovered) const {
  constexpr int kFirstDataLine = 4;
  return FindUncoveredCharacters(lines_, kFirstDataLine, delimiter_.empty() ? ',' : delimiter_[0],
                                 quote_.empty() ? '"' : quote_[0], uncovered);
}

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
  // record tables. Their memory stays with the process for the outputs (a PDF
  // embeds its fonts then) and the next statement, unless this statement grew
  // the heap far past what statements take.
  report_->AfterPrint();
  TrimHeapGrownPast();
}

}  // namespace billprint
