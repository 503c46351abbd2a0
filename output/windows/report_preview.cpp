// SPDX-License-Identifier: Apache-2.0
// PreviewReport: one run of a report in the preview window.
#include "output/windows/report_preview.h"

#include <QApplication>
#include <QEventLoop>
#include <stdexcept>

#include "output/paint/report_fonts.h"
#include "output/windows/preview_window.h"

namespace billprint {

void PreviewReport(Report& report, const QueueSettingsFor& settingsFor,
                   const PreviewChoices& choices) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    throw std::logic_error("The preview window needs a running QApplication");
  }
  InstallReportFontSubstitutes();
  PreviewWindow window(report, report.Run(), nullptr, settingsFor, choices);
  // A window of its own with a local event loop rather than a modal exec():
  // the launcher stays usable, and closing it (or quitting the application)
  // ends the preview.
  QEventLoop loop;
  QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  window.show();
  window.raise();
  window.activateWindow();
  loop.exec();
}

}  // namespace billprint
