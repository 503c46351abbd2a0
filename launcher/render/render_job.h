#pragma once
// One job of billprint-render: the job file laid out once, as the launcher
// would print it, but without deleting the file.
#include <optional>

#include "launcher/render/render_options.h"
#include "layouts/engine/page_items.h"

namespace billprint {

// The pages of the job's statement; nothing when line 0 names no layout.
// Throws BillprintError as a job run would (file not openable, a record with
// too many fields, ...).
std::optional<RenderedReport> RenderJobFile(const RenderOptions& options);

}  // namespace billprint
