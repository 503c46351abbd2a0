// SPDX-License-Identifier: Apache-2.0
// billprint: prints one account statement from a print job file, then deletes
// the file. Usage: billprint JOBFILE [DELIMITER-ARG [QUOTE-ARG]] (see usage.cpp)
#include <QApplication>
#include <string>
#include <vector>

#include "common/heap_reuse.h"
#include "common/termination.h"
#include "launcher/display_mode.h"
#include "launcher/display_start_up.h"
#include "launcher/launcher_form.h"
#include "launcher/operator_language.h"
#include "programs/billprint/alignment_print.h"
#include "programs/billprint/usage.h"

int main(int argc, char** argv) {
  // Keep the large page buffers of PDF output instead of returning them to the
  // system after every page and faulting them in again.
  billprint::KeepHeapForReuse();

  // SIGTERM, SIGINT, SIGHUP: status 128 + n, the job file kept, no temporary
  // file left; memory running out: "Out of memory", status 1.
  billprint::InstallTerminationHandlers("billprint");

  // The job's arguments are taken as given; Qt sees only the program's name,
  // so that no argument is read as one of its own options.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto status = billprint::AnswerInfoOption(args)) return *status;
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};

  // A display that lets the probe in and then refuses Qt's own connection
  // ends the program with one line and status 1, the job file kept.
  const bool noWindows = billprint::PrepareDisplay("billprint");
  QApplication application(qtArgc, qtArgv);
  billprint::EndDisplayStartUp();
  QApplication::setApplicationName(QStringLiteral("billprint"));
  // Messages, the error box's button and Qt's dialogs in the locale's language.
  billprint::InstallTranslations();

  if (billprint::IsAlignmentPageRequest(args)) {
    return billprint::PrintAlignmentPage(!noWindows);
  }

  billprint::TfrmBillPrintVORN form(args, noWindows ? billprint::TfrmBillPrintVORN::Mode::NoWindows
                                                    : billprint::TfrmBillPrintVORN::Mode::Windows);
  // The launcher is the main form: when it closes, the program ends.
  QObject::connect(&form, &billprint::TfrmBillPrintVORN::Ended, &application,
                   [](int status) { QCoreApplication::exit(status); });
  if (!noWindows) form.show();
  QApplication::exec();
  return form.ExitStatus();
}
