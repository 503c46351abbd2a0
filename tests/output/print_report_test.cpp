// SPDX-License-Identifier: Apache-2.0
// Printing on the default printer of a private CUPS server whose queue keeps
// a copy of each job's PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include "common/billprint_error.h"
#include "output/print/report_printer.h"
#include "output/windows/print_progress_window.h"
#include "tests/output/output_test_env.h"
#include "tests/output/sample_report.h"
#include "tests/support/command_output.h"

namespace billprint {
namespace {

using ::testing::HasSubstr;
using testing::PdfPageCount;
using testing::PdfText;
using testing::PrivateCups;
using testing::SampleReport;
using testing::TestCups;

// Prints sample reports to a real queue and checks the jobs, the PDF and the before-print and
// after-print counts. Tests that count jobs take the settled count first and compare against it,
// so jobs left by other tests do not matter. Where no job may be sent, a small second report is
// printed and must be the only addition. Tests that touch the progress window queue a zero timer
// before PrintReport, which fires while printing handles events.
TEST(PrintReportTest, OneJobNamedAfterTheTitleWithEveryPageOfOneRun) {
  const std::size_t jobsBefore = TestCups().SettledJobCount();
  SampleReport report(60);
  PrintReport(report);

  EXPECT_EQ(report.beforePrintRuns, 1);
  EXPECT_EQ(report.afterPrintRuns, 1);
  EXPECT_FALSE(report.HoldsTable());  // the after-print handler has run
  ASSERT_TRUE(TestCups().WaitForCompletedJobs(static_cast<int>(jobsBefore) + 1));
  const std::vector<std::string> names = TestCups().JobNames();
  // An assertion that stops the test, as back() below needs a list that is not empty.
  ASSERT_EQ(names.size(), jobsBefore + 1);
  EXPECT_EQ(names.back(), "开放式基金 对账单");

  const std::string pdf = TestCups().PrintedPdf();
  EXPECT_EQ(PdfPageCount(pdf), 2);
  // A4 is about 595.28 by 841.89 points, so the pattern takes decimals after 595 and a height of
  // 841 or 842.
  EXPECT_THAT(testing::PdfInfo(pdf), ::testing::ContainsRegex("Page size: +595[.0-9]* x 84[12]"));
  const std::string text = PdfText(pdf);
  EXPECT_THAT(text, HasSubstr("开放式基金 对账单"));
  EXPECT_THAT(text, HasSubstr("第1行"));
  EXPECT_THAT(text, HasSubstr("第60行"));
  EXPECT_THAT(text, HasSubstr("75.00"));             // row 60's amount
  EXPECT_THAT(text, HasSubstr("交易清单(承上页)"));  // page 2 begins with the continuation header
}

TEST(PrintReportTest, EveryPrintIsANewRunAndANewJob) {
  const std::size_t jobsBefore = TestCups().SettledJobCount();
  SampleReport report(3);
  PrintReport(report);
  PrintReport(report);
  // The counters add up over both prints because the same report object is used, which also shows
  // that a report can be printed again.
  EXPECT_EQ(report.beforePrintRuns, 2);
  EXPECT_EQ(report.afterPrintRuns, 2);
  ASSERT_TRUE(TestCups().WaitForCompletedJobs(static_cast<int>(jobsBefore) + 2));
  EXPECT_EQ(TestCups().JobNames().size(), jobsBefore + 2);
}

TEST(PrintReportTest, ProgressWindowIsShownOnTopWhilePrinting) {
  SampleReport report(60);
  bool seen = false;
  bool onTop = false;
  bool fixedSize = false;
  // Starts as true, the failing value, as the other flags start as false: if the timer never finds
  // the window, no check passes by accident.
  bool maximizable = true;
  // Runs from the event handling between pages.
  QTimer::singleShot(0, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<QProgressDialog*>(widget);
          progress && progress->isVisible()) {
        seen = true;
        onTop = progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        fixedSize = progress->minimumSize() == progress->maximumSize();
        maximizable = progress->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
      }
    }
  });
  PrintProgressWindow progress(true);
  EXPECT_EQ(PrintReport(report, &progress).outcome, PrintResult::Outcome::Sent);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(onTop);
  EXPECT_TRUE(fixedSize);
  EXPECT_FALSE(maximizable);
  EXPECT_EQ(report.afterPrintRuns, 1);
}

TEST(PrintReportTest, CancelEndsTheJobAndStillRaisesAfterPrint) {
  const std::size_t jobsBefore = TestCups().SettledJobCount();
  // 60 rows fill two pages, so 200 rows leave pages still to come when the cancel arrives.
  SampleReport report(200);
  QTimer::singleShot(0, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<QProgressDialog*>(widget)) progress->cancel();
    }
  });
  PrintProgressWindow progress(true);
  EXPECT_EQ(PrintReport(report, &progress).outcome, PrintResult::Outcome::Cancelled);
  EXPECT_EQ(report.beforePrintRuns, 1);
  EXPECT_EQ(report.afterPrintRuns, 1);
  EXPECT_FALSE(report.HoldsTable());

  // The cancelled job never reached the queue: the next job is the only new one.
  SampleReport next(1);
  PrintReport(next);
  // Had the cancelled job been queued too, the list would hold jobsBefore + 2 entries; the single
  // page below shows that the newest PDF is from the second report.
  ASSERT_TRUE(TestCups().WaitForCompletedJobs(static_cast<int>(jobsBefore) + 1));
  EXPECT_EQ(TestCups().JobNames().size(), jobsBefore + 1) << TestCups().JobListing();
  EXPECT_EQ(testing::PdfPageCount(TestCups().PrintedPdf()), 1) << TestCups().JobListing();
}

TEST(PrintReportTest, RunThatPrintsNothingSendsNoJob) {
  const std::size_t jobsBefore = TestCups().SettledJobCount();
  SampleReport report(3);
  report.cancelInBeforePrint = true;
  EXPECT_EQ(PrintReport(report).outcome, PrintResult::Outcome::NoPages);
  EXPECT_EQ(report.beforePrintRuns, 1);
  // Unlike a cancel during printing, a run called off in before-print raises no after-print event.
  EXPECT_EQ(report.afterPrintRuns, 0);
  // The next job is the only new one.
  SampleReport next(1);
  PrintReport(next);
  ASSERT_TRUE(TestCups().WaitForCompletedJobs(static_cast<int>(jobsBefore) + 1));
  EXPECT_EQ(TestCups().SettledJobCount(), jobsBefore + 1);
}

TEST(PrintReportTest, QueueThatRefusesJobsIsAnErrorAfterTheJobHasEnded) {
  // The queue must really be refusing jobs before the print, or the missing error would say
  // nothing about PrintReport.
  ASSERT_EQ(testing::RunCommand("cupsreject", {"-r", "out of paper", PrivateCups::kQueue}).status,
            0);
  SampleReport report(3);
  try {
    PrintReport(report);
    ADD_FAILURE() << "no error";
  } catch (const BillprintError& error) {
    EXPECT_THAT(error.what(), HasSubstr("The print job could not be sent to the printer pdffile"));
  }
  // Placed after the catch so that the queue takes jobs again both when the expected error came
  // and when none did; other tests print to the same queue.
  testing::RunCommand("cupsaccept", {PrivateCups::kQueue});
  EXPECT_EQ(report.beforePrintRuns, 1);
  // The refusal does not skip the after-print event, so the report can still release what it
  // holds.
  EXPECT_EQ(report.afterPrintRuns, 1);
}

}  // namespace
}  // namespace billprint
