// SPDX-License-Identifier: Apache-2.0
// The preview window's Print button, with a private CUPS server behind it.
#include "output/windows/preview_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>

#include "tests/output/output_test_env.h"
#include "tests/output/preview_test_support.h"
#include "tests/output/sample_report.h"
#include "tests/support/command_output.h"

namespace billprint {
namespace {

using ::testing::HasSubstr;
using testing::SampleReport;
using testing::TestCups;

TEST(PreviewPrintTest, PrintButtonPrintsANewRunAndSaysWhereItWent) {
  const std::size_t jobsBefore = TestCups().SettledJobCount();
  SampleReport report(60);
  ASSERT_TRUE(testing::PreviewAndCheck(report, [&](PreviewWindow& window) {
    EXPECT_EQ(report.beforePrintRuns, 1);
    testing::Action(window, "previewPrint")->trigger();
    // The print was a run of its own, ended by its after-print event.
    EXPECT_EQ(report.beforePrintRuns, 2);
    EXPECT_EQ(report.afterPrintRuns, 1);
    EXPECT_TRUE(window.isVisible());  // the preview stays open
    EXPECT_EQ(window.PageCount(), 2);
    // The status bar names the printer and the pages sent.
    const QString status =
        window.findChild<QStatusBar*>(QStringLiteral("previewStatus"))->currentMessage();
    EXPECT_THAT(status.toStdString(), HasSubstr(testing::PrivateCups::kQueue));
    EXPECT_THAT(status.toStdString(), HasSubstr("共 2 页"));
  }));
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
