#include "launcher/job_file.h"

#include <filesystem>
#include <system_error>

namespace billprint {

void DeleteJobFileIfPresent(const std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return;
  std::filesystem::remove(path, error);
}

}  // namespace billprint
