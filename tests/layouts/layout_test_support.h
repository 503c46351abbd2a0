// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs a layout on a GBK job file the way the launcher does (report
// parameters, fixed print date) and looks up what it drew.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/page_items.h"
#include "job/job_lines.h"
#include "layouts/statement_report.h"

namespace billprint::testing {

class LayoutRun {
 public:
  // fixture: a file name in tests/layouts/fixtures (or a path relative to it).
  explicit LayoutRun(const std::string& fixture, std::string delimiter = ",",
                     std::string quote = "\"");
  static LayoutRun FromText(std::string gbkJob);
  // A fixture's job laid out as another layout kind (its line 0 replaced).
  static LayoutRun AsKind(const std::string& fixture, std::string_view kind);

  const RenderedReport& Report() const { return rendered_; }
  RenderedReport RunAgain() { return report_->Run(); }
  int PageCount() const { return static_cast<int>(rendered_.pages.size()); }

  // The first item of that name on a page (page from 1); a test failure when absent.
  const DrawItem& Item(int page, std::string_view name) const;
  std::vector<const DrawItem*> All(int page, std::string_view name) const;
  // UTF-8 text of the first item of that name on a page; "" when it drew nothing.
  std::string Text(int page, std::string_view name) const;
  int ComponentTopPx(std::string_view name) const;

  // The job's own values, read independently of the code under test (UTF-8, trimmed).
  std::string HeaderField(int number) const;
  std::vector<std::vector<std::string>> Rows(char recordType) const;
  static std::string Utf8(std::string_view gbk);

 private:
  LayoutRun(JobLines lines, std::string delimiter, std::string quote);
  std::vector<std::string> Fields(std::string_view line) const;

  std::unique_ptr<JobLines> lines_;
  std::string delimiter_, quote_;
  std::unique_ptr<StatementReport> report_;
  RenderedReport rendered_;
};

}  // namespace billprint::testing
