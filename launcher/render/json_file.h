#pragma once
// The page list as a JSON file, or on standard output.
#include <string>

#include "layouts/engine/page_items.h"

namespace billprint {

// path "-" writes to standard output. A file is written beside its place and
// renamed into it when whole; throws BillprintError when it cannot be written
// (no file is left behind).
void WriteJsonFile(const RenderedReport& pages, const std::string& path);

}  // namespace billprint
