// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Qt side of the page model: every device draws the same page list with
// one painter. Errors are thrown as BillprintError.
#include <string>

#include "engine/page_items.h"
#include "engine/report.h"
#include "output/files/png_resolutions.h"
#include "output/queue_settings.h"
#include "output/sheet_offset.h"

class QPainter;

namespace billprint {

class PageFonts;

// Paints one page on a painter whose device is a whole A4 sheet (any
// resolution; positions scale by the device's dots per inch). Labels are
// opaque (white, or the button-face grey #D4D0C8), their text in the report
// font "新宋体" (drawn with AR PL UMing CN) at its point size, bold drawn as
// the glyphs with their outlines stroked over them. A data cell or a label of
// fixed width breaks its text into lines at its width (line_break.h) and
// shows the whole lines its height holds, the first at the rectangle's top,
// each aligned left, centre or right; an auto-size label prints its text
// whole on one line; a page number is cut after its last whole character
// that fits. Nothing is drawn that the page does not show, so a PDF's text is
// what is on paper. Shapes are filled rectangles outlined in black one device
// pixel wide.
void PaintPage(const Page& page, QPainter& painter, int pageWidthTenths = 2100,
               int pageHeightTenths = 2970);
// The same with fonts kept from page to page: an output of many pages reads
// each glyph from the font file once.
void PaintPage(const Page& page, QPainter& painter, PageFonts& fonts, int pageWidthTenths = 2100,
               int pageHeightTenths = 2970);

// What became of one print run.
struct PrintResult {
  enum class Outcome {
    Sent,       // the print server accepted the job
    Cancelled,  // the user cancelled it before the server accepted it: nothing prints
    NoPages,    // the run printed no page: no job
  };
  Outcome outcome = Outcome::NoPages;
  std::string printer;  // the print server's destination the job went to (UTF-8)
  int pages = 0;        // pages sent
  SheetOffset offset;   // what moved every item on the sheet
};

// Print: one run of the report on the system's default printer, A4 portrait,
// full page, one copy, no dialog, print job named after the report title, with
// a progress window (Cancel) when a widget application runs and showProgress.
// The pages are drawn into a PDF held in memory that goes to the print server
// through the CUPS client library as one job once complete: Cancel before the
// server has accepted the job sends nothing (an unfinished job is cancelled on
// the server). Raises the report's AfterPrint when the job has ended, also
// after a cancel or a failure; a run that prints no page sends no job. Throws
// BillprintError (before any run) "Cannot reach the print server <server>",
// "The printer <name> named by LPDEST does not exist" (or PRINTER) or "No
// default printer is installed", and later when the job cannot be written or
// the server does not accept it. settingsFor, when given, is asked for the
// destination's settings before the run (what it throws ends the print
// before anything is sent): every item of every page moves by their offset,
// and the job carries their options (one the queue does not support sends
// nothing).
PrintResult PrintReport(Report& report, bool showProgress = true,
                        const QueueSettingsFor& settingsFor = {});

// Prints pages already laid out (named title, GBK) on printer with the
// queue's settings (every item moved by their offset), as PrintReport sends
// a run's pages.
PrintResult PrintPages(RenderedReport pages, const std::string& printer,
                       const QueueSettings& settings, bool showProgress = true);

// What the program asks of the preview beyond the report.
struct PreviewChoices {
  // The name "save a copy" proposes (GBK, without ".pdf"); empty: the title.
  std::string copyName;
  // Zoom and window size kept in the user's settings (QSettings "billprint",
  // group "preview") from one preview to the next; off, the preview opens at
  // fit width and its default size and keeps nothing.
  bool rememberView = false;
};

// Preview: one run of the report shown in a preview window captioned with the
// report title (page buttons, zoom, Print, Close); its Print button starts
// PrintReport on the same report (a new run) and shows a failure in an error
// box captioned with the application's display name. Returns when the window
// is closed or the application quits. Needs a QApplication. The preview is
// never moved; a print from it takes its settings from settingsFor.
void PreviewReport(Report& report, const QueueSettingsFor& settingsFor = {},
                   const PreviewChoices& choices = {});

}  // namespace billprint
