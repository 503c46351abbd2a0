// SPDX-License-Identifier: Apache-2.0
#include "tests/hostile/pdf_check.h"

#include <regex>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace billprint::hostile {
namespace {

// Runs a tool; its exit status and what it printed (both streams).
int Run(const std::string& program, const std::vector<std::string>& args, std::string& output) {
  const testing::CommandResult run = testing::RunCommand(program, args);
  output = run.out + run.err;
  return run.status;
}

}  // namespace

std::string PdfProblem(const std::string& path, int pages) {
  std::string check;
  // qpdf reports a damaged file (a missing trailer, a cut stream) as an error
  // or a warning (status 2 or 3), where poppler would quietly repair it.
  if (Run("qpdf", {"--check", path}, check) != 0) return "qpdf --check: " + check;
  std::string info;
  if (Run("pdfinfo", {path}, info) != 0) return "pdfinfo: " + info;
  if (info.find("Syntax Error") != std::string::npos) return "pdfinfo: " + info;
  if (pages >= 0) {
    std::smatch match;
    const std::regex pagesLine("Pages: +([0-9]+)");
    if (!std::regex_search(info, match, pagesLine) || std::stoi(match[1]) != pages) {
      return "not " + std::to_string(pages) + " pages: " + info;
    }
  }
  return {};
}

}  // namespace billprint::hostile
