// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint/alignment_print.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "common/gbk_codec.h"
#include "job/exit_status.h"
#include "launcher/printer_offsets.h"
#include "layouts/alignment_page.h"
#include "output/print/print_job_submission.h"
#include "output/print/report_printer.h"
#include "output/windows/print_progress_window.h"

namespace billprint {
namespace {

// The layout whose values the page shows: the pre-printed form statement.
constexpr std::string_view kFormLayoutCode = "0";

// Takes GBK, and standard error gets UTF-8; the plain ASCII messages used here read the same in
// both.
void SayError(const std::string& gbkMessage) {
  std::fprintf(stderr, "billprint: %s\n", GbkToUtf8(gbkMessage).c_str());
  std::fflush(stderr);
}

}  // namespace

// Prints the alignment page on the default printer, with the settings that printer has for the
// pre-printed form layout. The same offset goes into the note on the sheet and the line on
// standard output, so both tell the values handed to PrintPages. A std::exception becomes a
// message on standard error and kExitFailed.
int PrintAlignmentPage(bool showProgress) {
  try {
    const std::string printer = FindDefaultPrinter();
    const LoadedPrinterSettings loaded = LoadPrinterSettings();
    const QueueSettings settings = loaded.settings.SettingsFor(printer, kFormLayoutCode);
    const SheetOffset offset = settings.offset;
    PrintProgressWindow progress(showProgress);
    const PrintResult result = PrintPages(
        PreprintedFormAlignmentPage(
            AlignmentNote({"printer " + printer + ": moved x " + MillimetreText(offset.x) +
                               " mm, y " + MillimetreText(offset.y) + " mm",
                           "settings: " + loaded.path.value_or("none")})),
        printer, settings, &progress);
    // Cancelling comes back as an outcome, not as an exception, so it gets an exit status of its
    // own.
    if (result.outcome == PrintResult::Outcome::Cancelled) {
      SayError("printing cancelled");
      return kExitCancelled;
    }
    std::printf("billprint: alignment page sent to %s, moved x %s mm, y %s mm\n", printer.c_str(),
                MillimetreText(offset.x).c_str(), MillimetreText(offset.y).c_str());
    return kExitDone;
  } catch (const std::bad_alloc&) {
    // Caught ahead of its base std::exception, so the user reads this text instead of the
    // library's what().
    SayError("Out of memory");
  } catch (const std::exception& error) {
    SayError(error.what());
  }
  return kExitFailed;
}

}  // namespace billprint
