// SPDX-License-Identifier: Apache-2.0
// "Save a copy as PDF" in the preview window: the file dialog, the PDF it
// writes, and a file that cannot be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "output/windows/page_view.h"
#include "output/windows/preview_window.h"
#include "tests/output/preview_test_support.h"
#include "tests/output/sample_report.h"
#include "tests/support/command_output.h"

namespace billprint {
namespace {

using ::testing::HasSubstr;
using testing::PreviewAndCheck;
using testing::SampleReport;
using testing::WhenModal;

// Drives the preview window's save action with real dialogs and then looks at what reached the
// disk. Each test queues its answer with WhenModal before it triggers the action, because the
// dialog runs a nested event loop and the trigger returns only after that loop ends. What the
// window shows is checked inside the callback, since PreviewAndCheck closes the window right after
// it. Files and captured strings are checked once the preview has ended.
QString Status(PreviewWindow& window) {
  return window.findChild<QStatusBar*>(QStringLiteral("previewStatus"))->currentMessage();
}

TEST(PreviewSaveTest, CtrlSWritesThePagesShownAsPdf) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("副本.pdf"));
  SampleReport report(60);  // two pages
  QString proposed;
  ASSERT_TRUE(PreviewAndCheck(report, [&](PreviewWindow& window) {
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      // Read before selectFile replaces the selection; the guard is needed because constFirst must
      // not be called on an empty list.
      if (!dialog.selectedFiles().isEmpty()) proposed = dialog.selectedFiles().constFirst();
      dialog.selectFile(path);
      // QFileDialog declares accept protected, so the call goes through QDialog, where it is
      // public; being virtual, it still runs the file dialog's own version.
      static_cast<QDialog&>(dialog).accept();  // as the Save button does
    });
    QTest::keyClick(&window.View(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_THAT(Status(window).toStdString(), HasSubstr(path.toStdString()));
    EXPECT_TRUE(window.isVisible());  // the preview stays open
  }));
  // The report's title is the name the dialog proposes.
  EXPECT_THAT(proposed.toStdString(), HasSubstr("开放式基金 对账单.pdf"));
  const std::string pdf = path.toStdString();
  ASSERT_TRUE(testing::FileExists(pdf));
  EXPECT_EQ(testing::PdfPageCount(pdf), 2);
  EXPECT_THAT(testing::PdfText(pdf), HasSubstr("第60行"));
  EXPECT_THAT(testing::PdfInfo(pdf), HasSubstr("开放式基金 对账单"));
  EXPECT_EQ(report.beforePrintRuns, 1);  // the pages shown, not a new run
  // Neither saving nor closing the preview raises the after-print event.
  EXPECT_EQ(report.afterPrintRuns, 0);
}

TEST(PreviewSaveTest, ACancelledDialogWritesNothing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  SampleReport report(3);
  ASSERT_TRUE(PreviewAndCheck(report, [&](PreviewWindow& window) {
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      // Points the dialog at the empty folder, so a file written despite the cancel could show up
      // in the listing below.
      dialog.setDirectory(folder.path());
      dialog.reject();
    });
    testing::Action(window, "previewSavePdf")->trigger();
    EXPECT_TRUE(Status(window).isEmpty());
  }));
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(PreviewSaveTest, AFileThatCannotBeWrittenShowsTheErrorBox) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The parent folder is never created, so the file cannot be opened for writing.
  const QString path = folder.filePath(QStringLiteral("no-such-folder/copy.pdf"));
  SampleReport report(3);
  QString caption;
  QString text;
  ASSERT_TRUE(PreviewAndCheck(report, [&](PreviewWindow& window) {
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      dialog.selectFile(path);
      static_cast<QDialog&>(dialog).accept();  // as the Save button does
      // Queued while the file dialog's loop is still running, so the wait is already pending when
      // the error box blocks the save.
      WhenModal<QMessageBox>([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        box.accept();
      });
    });
    testing::Action(window, "previewSavePdf")->trigger();
    EXPECT_FALSE(Status(window).isEmpty());
    EXPECT_TRUE(window.isVisible());
  }));
  EXPECT_EQ(caption, QStringLiteral("自助打印"));
  EXPECT_THAT(text.toStdString(), HasSubstr(path.toStdString()));
  EXPECT_FALSE(testing::FileExists(path.toStdString()));
}

}  // namespace
}  // namespace billprint
