// SPDX-License-Identifier: Apache-2.0
#pragma once
// Printing a report on the system's default printer: its pages written as one
// PDF job through the CUPS client library. Errors are thrown as
// BillprintError.
#include <string>

#include "engine/report.h"
#include "output/print/queue_settings.h"
#include "output/print/sheet_offset.h"

namespace billprint {

class PrintProgress;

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
// full page, one copy, no dialog, print job named after the report title,
// telling progress (when given) of its pages and asking it whether the user
// cancelled. The pages are drawn into a PDF held in memory that goes to the
// print server through the CUPS client library as one job once complete:
// Cancel before the server has accepted the job sends nothing (an unfinished
// job is cancelled on the server). Raises the report's AfterPrint when the
// job has ended, also after a cancel or a failure; a run that prints no page
// sends no job. Throws BillprintError (before any run) "Cannot reach the
// print server <server>", "The printer <name> named by LPDEST does not
// exist" (or PRINTER) or "No default printer is installed", and later when
// the job cannot be written or the server does not accept it. settingsFor,
// when given, is asked for the destination's settings before the run (what
// it throws ends the print before anything is sent): every item of every
// page moves by their offset, and the job carries their options (one the
// queue does not support sends nothing).
PrintResult PrintReport(Report& report, PrintProgress* progress = nullptr,
                        const QueueSettingsFor& settingsFor = {});

// Prints pages already laid out (named title, GBK) on printer with the
// queue's settings (every item moved by their offset), as PrintReport sends
// a run's pages.
PrintResult PrintPages(RenderedReport pages, const std::string& printer,
                       const QueueSettings& settings, PrintProgress* progress = nullptr);

}  // namespace billprint
