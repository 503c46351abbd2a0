// SPDX-License-Identifier: Apache-2.0
#pragma once
// The outputs of one billprint-render run checked against each other and
// against the job file before anything is written: two outputs on one path,
// an output on one of the PNG pages PREFIX-N.png, or any output on the job
// file would lose one of them.
#include <optional>
#include <string>

#include "render/render_options.h"

namespace billprint {

// Whether writing a file at output would replace input, a file a run reads:
// the same path by another spelling, through a link in its folder, or as a
// second name of the same file, or input's target when input is a link.
bool WouldOverwrite(const std::string& output, const std::string& input);

// "an output would overwrite the <what> <path>": what names the input ("job
// file"), path as given.
std::string OverwriteMessage(const std::string& what, const std::string& path);

// Why the outputs cannot be written as asked, or nothing when they can.
std::optional<std::string> OutputPathConflict(const RenderOptions& options);

// Throws BillprintError when an existing PREFIX-N.png is a symbolic link (an
// output is never written through one), before any page is written.
void RefuseLinkedPngPages(const std::string& prefix);

}  // namespace billprint
