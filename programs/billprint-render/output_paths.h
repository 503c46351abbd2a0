// SPDX-License-Identifier: Apache-2.0
#pragma once
// The outputs of one billprint-render run checked against each other and
// against the job file before anything is written: two outputs on one path,
// an output on one of the PNG pages PREFIX-N.png, or any output on the job
// file would lose one of them.
#include <optional>
#include <string>

#include "programs/billprint-render/render_options.h"

namespace billprint {

// Why the outputs cannot be written as asked, or nothing when they can.
std::optional<std::string> OutputPathConflict(const RenderOptions& options);

// Throws BillprintError when an existing PREFIX-N.png is a symbolic link (an
// output is never written through one), before any page is written.
void RefuseLinkedPngPages(const std::string& prefix);

}  // namespace billprint
