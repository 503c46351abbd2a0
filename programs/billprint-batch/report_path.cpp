// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/report_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/billprint_error.h"
#include "job/file_name_text.h"
#include "output/files/output_file.h"
#include "render/output_paths.h"
#include "render/render_options.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Refuse(const std::string& why) {
  throw UsageError(FileNameUtf8(why) + "; nothing written");
}

// Would the report be one of the *.job files the run reads from folder?
bool IsJobOfFolder(const std::string& report, const std::string& folder) {
  const fs::path path(report);
  if (path.extension() != ".job") return false;
  std::error_code error;
  const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  return fs::equivalent(parent, folder, error) && !error;
}

// The rules every output of the run is held to: never a job file of the run
// nor a list of jobs, never a link, a folder or another kind of file.
OutputTarget RefuseOutput(const BatchOptions& options, const std::string& report,
                          const std::string& what) {
  for (const std::string& source : options.sources) {
    if (source == "-") continue;
    std::error_code error;
    if (fs::is_directory(source, error)) {
      if (IsJobOfFolder(report, source)) Refuse(OverwriteMessage("job file", report));
    } else if (WouldOverwrite(report, source)) {
      Refuse(OverwriteMessage("job file", source));
    }
  }
  for (const std::string& list : options.lists) {
    if (list != "-" && WouldOverwrite(report, list)) Refuse(OverwriteMessage("job list", list));
  }
  try {
    return InspectOutputPath(report, what);
  } catch (const BillprintError& error) {
    throw UsageError(FileNameUtf8(error.what()));
  }
}

}  // namespace

void RefuseReportPath(const BatchOptions& options) {
  const std::string& report = options.reportPath;
  if (report.empty() || report == "-") return;
  const OutputTarget target = RefuseOutput(options, report, "report file");
  struct stat info {};
  if (target.stream && ::stat(report.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
    throw UsageError("Cannot write report file " + FileNameUtf8(report) +
                     ": it is a device (\"--report -\" writes the report to standard output)");
  }
}

void RefuseIndexAndMetricsPaths(const BatchOptions& options) {
  const std::pair<const std::string*, const char*> outputs[] = {
      {&options.indexPath, "index file"}, {&options.metricsPath, "metrics file"}};
  for (const auto& [path, what] : outputs) {
    if (path->empty()) continue;
    if (*path == "-") Refuse(std::string("the ") + what + " cannot be standard output");
    for (const std::string* other :
         {&options.reportPath, &options.indexPath, &options.metricsPath}) {
      if (other != path && !other->empty() && *other != "-" && WouldOverwrite(*path, *other)) {
        Refuse(std::string("the ") + what + " " + *path + " is another output of the run");
      }
    }
    const OutputTarget target = RefuseOutput(options, *path, what);
    // Written at the end of the run (the metrics from its start): a folder
    // it cannot be written in is said now, not after the run.
    const fs::path parent = fs::path(*path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      Refuse("Cannot write " + std::string(what) + " " + *path + ": " + std::strerror(errno));
    }
    // Written whole under a temporary name and renamed: never a device.
    if (target.stream)
      Refuse("Cannot write " + std::string(what) + " " + *path + ": it is a device");
  }
}

}  // namespace billprint
