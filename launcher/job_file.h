#pragma once
// Removing the job file once the job is done (or the launcher is closed).
#include <string>

namespace billprint {

// Deletes the file at path if one is there; a failed deletion is not reported.
void DeleteJobFileIfPresent(const std::string& path);

}  // namespace billprint
