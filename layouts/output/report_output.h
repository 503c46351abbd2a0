#pragma once
// The Qt side of the page model: every device draws the same page list with
// one painter. Errors are thrown as BillprintError.
#include <string>

#include "layouts/engine/page_items.h"
#include "layouts/engine/report.h"

class QPainter;

namespace billprint {

// Paints one page on a painter whose device is a whole A4 sheet (any resolution).
void PaintPage(const Page& page, QPainter& painter, int pageWidthTenths = 2100,
               int pageHeightTenths = 2970);

// Writes every page of a rendered report to a PDF file (written to a temporary
// file beside it, then renamed).
void WritePdf(const RenderedReport& pages, const std::string& path);
// Writes PREFIX-1.png, PREFIX-2.png, ... at the given resolution (each file
// written beside its place and renamed). Throws BillprintError for a
// resolution outside kMinPngDpi..kMaxPngDpi.
inline constexpr int kMinPngDpi = 10;
inline constexpr int kMaxPngDpi = 1200;
void WritePngs(const RenderedReport& pages, const std::string& prefix, int dpi);

// Print: one run of the report on the system's default printer, A4 portrait,
// full page, one copy, no dialog, print job named after the report title, with
// a progress window (Cancel) when a display is available; raises the report's
// AfterPrint when the printer job has ended, also after a cancel. Throws
// BillprintError when there is no default printer or the job cannot be sent.
void PrintReport(Report& report, bool showProgress = true);

// Preview: one run of the report shown in a preview window captioned with the
// report title; its print button starts PrintReport on the same report.
// Returns when the window is closed.
void PreviewReport(Report& report);

}  // namespace billprint
