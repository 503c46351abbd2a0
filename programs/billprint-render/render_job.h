#pragma once
// One job of billprint-render: the job file read and its layout's report set
// up as the launcher would print it, but the file is never deleted.
#include <cstddef>
#include <memory>

#include "launcher/job_lines.h"
#include "layouts/engine/report.h"
#include "layouts/statement_report.h"
#include "programs/billprint-render/render_options.h"

namespace billprint {

class RenderJob {
 public:
  // Loads the job file and creates the report line 0 names. Throws
  // BillprintError as the job run would ("Cannot open file <path>", ...).
  explicit RenderJob(const RenderOptions& options);
  ~RenderJob();
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;

  // False when line 0 names no layout: there is nothing to render.
  bool HasLayout() const { return report_ != nullptr; }
  // A job of 1 MB of text or more (some 3,000 records and 100 pages): its
  // record tables are large, so memory that comes on top of them (the font
  // file's pages) is worth letting go.
  static constexpr std::size_t kLongJobBytes = std::size_t{1} << 20;
  bool Long() const { return textBytes_ >= kLongJobBytes; }
  const std::string& Title() const;  // GBK

  // One report run, each page handed to onPage as soon as it is complete,
  // followed by the after-print event as after a printer job. Throws
  // BillprintError as the run would.
  void Run(const Report::PageSink& onPage);

 private:
  JobLines lines_;
  std::size_t textBytes_ = 0;  // kept after the lines are released
  std::unique_ptr<StatementReport> report_;
};

}  // namespace billprint
