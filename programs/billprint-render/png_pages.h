// SPDX-License-Identifier: Apache-2.0
#pragma once
// PNG pages come from a module of their own (billprint-render-png.so), the
// one part of billprint-render that paints with Qt: a PDF or JSON run loads
// no GUI library at all, so its memory is the statement's and the PDF
// writer's alone.
#include <memory>
#include <string>

#include "output/files/page_writer.h"

namespace billprint {

// The module's one entry point: starts painting (a Qt application drawing
// offscreen, the report font opened) on its first call and returns the PNG
// writer of prefix at dpi. Throws BillprintError.
// The writer is the caller's to delete.
using PngPagesEntry = PageWriter* (*)(const std::string* prefix, int dpi);
inline constexpr char kPngPagesEntry[] = "billprint_render_png_pages";
inline constexpr char kPngPagesModule[] = "billprint-render-png.so";

// Loads the module (beside the program in a build tree, else in the
// installed library folder) on first use and asks it for a writer. Throws
// BillprintError when the module cannot be loaded.
std::unique_ptr<PageWriter> PngPages(const std::string& prefix, int dpi);

}  // namespace billprint
