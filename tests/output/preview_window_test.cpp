// The preview window driven on Qt's offscreen platform, with a private CUPS
// server behind its Print button.
#include "layouts/output/preview_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <functional>

#include "layouts/output/report_output.h"
#include "tests/output/command_output.h"
#include "tests/output/output_test_env.h"
#include "tests/output/sample_report.h"

namespace billprint {
namespace {

using testing::SampleReport;
using testing::TestCups;

PreviewWindow* OpenPreview() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<PreviewWindow*>(widget); window && window->isVisible()) {
      return window;
    }
  }
  return nullptr;
}

void Trigger(PreviewWindow& window, const char* actionName) {
  QAction* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
  ASSERT_NE(action, nullptr) << actionName;
  action->trigger();
}

// Runs check on the open preview window once PreviewReport's loop runs, then
// closes the window.
void PreviewAndCheck(SampleReport& report, const std::function<void(PreviewWindow&)>& check) {
  bool checked = false;
  QTimer::singleShot(0, [&] {
    PreviewWindow* window = OpenPreview();
    checked = window != nullptr;
    if (window != nullptr) {
      check(*window);
      window->close();
    }
  });
  PreviewReport(report);
  EXPECT_TRUE(checked) << "no preview window was open";
}

TEST(PreviewReportTest, ShowsThePagesOfOneRunUnderTheTitle) {
  SampleReport report(60);
  PreviewAndCheck(report, [](PreviewWindow& window) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("开放式基金 对账单"));
    EXPECT_EQ(window.PageCount(), 2);
    EXPECT_EQ(window.CurrentPage(), 1);
    const QImage shot = window.grab().toImage();
    EXPECT_FALSE(shot.isNull());
  });
  EXPECT_EQ(report.beforePrintRuns, 1);
  EXPECT_EQ(report.afterPrintRuns, 0);  // never after a preview
}

TEST(PreviewReportTest, NavigatesBetweenPages) {
  SampleReport report(200);  // several pages
  PreviewAndCheck(report, [](PreviewWindow& window) {
    const int count = window.PageCount();
    ASSERT_GE(count, 3);
    Trigger(window, "previewNextPage");
    EXPECT_EQ(window.CurrentPage(), 2);
    Trigger(window, "previewLastPage");
    EXPECT_EQ(window.CurrentPage(), count);
    Trigger(window, "previewNextPage");  // no page after the last
    EXPECT_EQ(window.CurrentPage(), count);
    Trigger(window, "previewPrevPage");
    EXPECT_EQ(window.CurrentPage(), count - 1);
    Trigger(window, "previewFirstPage");
    EXPECT_EQ(window.CurrentPage(), 1);
    QLabel* label = window.findChild<QLabel*>(QStringLiteral("previewPageLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("第 1 页 / 共 %1 页").arg(count));
  });
}

TEST(PreviewReportTest, ZoomChangesTheScale) {
  SampleReport report(3);
  PreviewAndCheck(report, [](PreviewWindow& window) {
    const qreal fit = window.View().zoomFactor();
    Trigger(window, "previewZoomIn");
    EXPECT_GT(window.View().zoomFactor(), fit);
    Trigger(window, "previewZoomOut");
    Trigger(window, "previewZoomOut");
    EXPECT_LT(window.View().zoomFactor(), fit);
    Trigger(window, "previewFitPage");
    EXPECT_EQ(window.View().zoomMode(), QPrintPreviewWidget::FitInView);
  });
}

TEST(PreviewReportTest, PrintButtonPrintsANewRunOnTheDefaultPrinter) {
  const std::size_t jobsBefore = TestCups().SettledJobCount();
  SampleReport report(60);
  PreviewAndCheck(report, [&](PreviewWindow& window) {
    EXPECT_EQ(report.beforePrintRuns, 1);
    Trigger(window, "previewPrint");
    // The print was a run of its own, ended by its after-print event.
    EXPECT_EQ(report.beforePrintRuns, 2);
    EXPECT_EQ(report.afterPrintRuns, 1);
    EXPECT_TRUE(window.isVisible());  // the preview stays open
    EXPECT_EQ(window.PageCount(), 2);
  });
  EXPECT_EQ(report.afterPrintRuns, 1);
  ASSERT_TRUE(TestCups().WaitForCompletedJobs(static_cast<int>(jobsBefore) + 1));
  const std::vector<std::string> names = TestCups().JobNames();
  ASSERT_EQ(names.size(), jobsBefore + 1) << TestCups().JobListing();
  EXPECT_EQ(names.back(), "开放式基金 对账单");
  const std::string text = testing::PdfText(TestCups().PrintedPdf());
  EXPECT_NE(text.find("第60行"), std::string::npos);
  EXPECT_EQ(testing::PdfPageCount(TestCups().PrintedPdf()), 2);
}

}  // namespace
}  // namespace billprint
