#include "launcher/job_file.h"

#include <filesystem>
#include <system_error>

namespace billprint {

void DeleteJobFileIfPresent(const std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Only a regular file is a job file; a directory, a FIFO or a device stays.
  if (error || !std::filesystem::is_regular_file(status)) return;
  std::filesystem::remove(path, error);
}

}  // namespace billprint
