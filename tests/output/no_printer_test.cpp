// SPDX-License-Identifier: Apache-2.0
// Printing where no default printer can be found.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "common/billprint_error.h"
#include "output/print/report_printer.h"
#include "output/windows/preview_window.h"
#include "output/windows/report_preview.h"
#include "tests/output/sample_report.h"

namespace billprint {
namespace {

using testing::SampleReport;

// Without any print server the message names the server; with a server that
// has no default destination it says so.
// Under the message, what to do about it.
#if BILLPRINT_TEST_PRINTERS == 0
constexpr char kMessage[] = "Cannot reach the print server /nonexistent/billprint-tests/cups.sock";
constexpr char kNextStep[] =
    "Start the print service (systemctl start cups) or name the print server in CUPS_SERVER, "
    "then print the statement again.";
#else
constexpr char kMessage[] = "No default printer is installed";
constexpr char kNextStep[] = "Set the default printer: lpoptions -d QUEUE.";
#endif

TEST(NoDefaultPrinterTest, PrintIsAnErrorBeforeAnyRun) {
  SampleReport report(3);
  try {
    PrintReport(report);
    FAIL() << "no error";
  } catch (const BillprintError& error) {
    EXPECT_STREQ(error.what(), kMessage);
  }
  EXPECT_EQ(report.beforePrintRuns, 0);
  EXPECT_EQ(report.afterPrintRuns, 0);
}

TEST(NoDefaultPrinterTest, PreviewShowsThePrintErrorAndStaysOpen) {
  SampleReport report(3);
  QString message;
  QString nextStep;
  QString caption;
  bool stillOpen = false;
  QTimer::singleShot(0, [&] {
    PreviewWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* w = qobject_cast<PreviewWindow*>(widget); w && w->isVisible()) window = w;
    }
    ASSERT_NE(window, nullptr);
    // The error box is modal: answer it from the event loop it runs.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text();
        nextStep = box->informativeText();
        caption = box->windowTitle();
        box->accept();
      }
    });
    window->findChild<QAction*>(QStringLiteral("previewPrint"))->trigger();
    stillOpen = window->isVisible();
    window->close();
  });
  PreviewReport(report);
  // The launcher's error box: its caption and the full stop after the message.
  EXPECT_EQ(message, QString::fromUtf8(kMessage) + QStringLiteral("."));
  EXPECT_EQ(nextStep, QString::fromUtf8(kNextStep));
  EXPECT_EQ(caption, QStringLiteral("自助打印"));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(report.afterPrintRuns, 0);
}

}  // namespace
}  // namespace billprint
