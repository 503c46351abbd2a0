// SPDX-License-Identifier: Apache-2.0
#pragma once
// The headless run of one job (billprint-render, billprint-batch): the job
// file read and its layout's report set up as the launcher would print it,
// but the file is never deleted.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/report.h"
#include "job/job_lines.h"
#include "job/uncovered_characters.h"
#include "layouts/layout_registry.h"
#include "layouts/statement_report.h"
#include "statement/report_parameters.h"

namespace billprint {

class RenderJob {
 public:
  // Loads the job file and creates the report line 0 names, with the
  // delimiter, quote and print date of parameters (its job lines are the
  // file's). Throws BillprintError as the job run would ("Cannot open file
  // <path>", ...).
  RenderJob(const std::string& jobPath, ReportParameters parameters);
  ~RenderJob();
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;

  // False when line 0 names no layout: there is nothing to render.
  bool HasLayout() const { return report_ != nullptr; }
  // Without a layout: why, in the words of NoLayoutText (control_lines.h),
  // for the job named path (none: empty).
  std::string NoLayoutReason(const std::string& path) const;
  const std::string& Title() const;  // GBK
  // Where the job's layout shows the company's seal, in tenths of a
  // millimetre from the sheet's top-left corner: left, top and width.
  struct SealTenths {
    int left, top, width;
  };
  SealTenths SealPlace() const;
  // The layout line 0 names; nullptr for none.
  const LayoutEntry* Layout() const { return layout_; }
  // Header field number (GBK, trimmed and unquoted as the layouts read it)
  // of the job's header record; empty when the job has no header record or
  // the record no such field. Read it before Run, which lets the lines go.
  std::string HeaderField(int number) const;
  // The job's characters that no installed face draws (see
  // job/uncovered_characters.h). Call it before Run, which lets the lines go.
  std::vector<UncoveredCharacter> UncoveredCharacters(const UncoveredFn& uncovered) const;

  // One report run, each page handed to onPage as soon as it is complete,
  // followed by the after-print event as after a printer job. Throws
  // BillprintError as the run would.
  void Run(const Report::PageSink& onPage);

 private:
  JobLines lines_;
  const LayoutEntry* layout_ = nullptr;
  std::string delimiter_;
  std::string quote_;
  std::unique_ptr<StatementReport> report_;
};

}  // namespace billprint
