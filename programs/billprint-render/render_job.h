#pragma once
// One job of billprint-render: the job file read and its layout's report set
// up as the launcher would print it, but the file is never deleted.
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
  const std::string& Title() const;  // GBK

  // One report run, each page handed to onPage as soon as it is complete,
  // followed by the after-print event as after a printer job. Throws
  // BillprintError as the run would.
  void Run(const Report::PageSink& onPage);

 private:
  JobLines lines_;
  std::unique_ptr<StatementReport> report_;
};

}  // namespace billprint
