// SPDX-License-Identifier: Apache-2.0
#include "launcher/launcher_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/launcher/launcher_fixture.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

TEST_F(LauncherFormTest, DesignedForm) {
  TfrmBillPrintVORN form({job_});
  form.tmrAutoPrint.stop();  // no job in this test
  form.show();
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("单封打印"));
  EXPECT_EQ(form.frameGeometry().size(), QSize(384, 211));
  const QRect screen = form.screen()->availableGeometry();
  EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);
  EXPECT_EQ(form.font().family(), QString("MS Sans Serif"));
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(form.findChildren<QWidget*>().size(), 0);  // nothing visible on it
}

// Notes when a timer's event arrives, before the timer handles it.
class TimerEvents : public QObject {
 public:
  explicit TimerEvents(const QElapsedTimer& clock) : clock_(clock) {}
  std::vector<qint64> at;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer) at.push_back(clock_.elapsed());
    return false;
  }

 private:
  const QElapsedTimer& clock_;
};

TEST_F(LauncherFormTest, TimerFiresOnceNoEarlierThan100msAfterCreation) {
  Write(job_, "3\r\n");  // a job that ends at once
  QElapsedTimer clock;
  clock.start();
  TfrmBillPrintVORN form({job_});
  TimerEvents events(clock);
  form.tmrAutoPrint.installEventFilter(&events);
  EXPECT_EQ(RunLauncher(form), 0);
  // Time for a second firing, which must not come.
  QEventLoop wait;
  QTimer::singleShot(300, &wait, &QEventLoop::quit);
  wait.exec();
  ASSERT_EQ(events.at.size(), 1u);
  EXPECT_GE(events.at[0], 100);
  EXPECT_FALSE(fs::exists(job_));  // the job ran
}

TEST_F(LauncherFormTest, MissingFileShowsErrorBoxAndKeepsLauncherOpen) {
  const std::string missing = (dir_ / "missing.txt").string();
  TfrmBillPrintVORN form({missing});
  EXPECT_EQ(RunLauncher(form), std::nullopt);
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->caption, QString::fromUtf8("自助打印"));
  // The designed text whole, the system's reason after it.
  EXPECT_EQ(box_->text,
            QString::fromStdString("Cannot open file " + missing + ": No such file or directory."));
  EXPECT_EQ(box_->icon, QMessageBox::Critical);
  EXPECT_TRUE(box_->onlyOk);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.tmrAutoPrint.isActive());  // never retried
  EXPECT_EQ(form.ExitStatus(), 1);
}

TEST_F(LauncherFormTest, FailedPrintKeepsFileUntilLauncherCloses) {
  // The tests' print server does not exist, so there is no default printer
  // and printing the statement fails.
  Write(job_, "1\r\n0\r\n");
  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form), std::nullopt);
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->caption, QString::fromUtf8("自助打印"));
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_TRUE(form.isVisible());

  std::optional<int> status;
  QObject::connect(&form, &TfrmBillPrintVORN::Ended, [&](int s) { status = s; });
  form.close();
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(fs::exists(job_));
}

struct NothingToPrintCase {
  const char* name;
  std::string text;
};

// Shown by name in test listings.
void PrintTo(const NothingToPrintCase& c, std::ostream* out) { *out << c.name; }

class LauncherNothingToPrintTest : public LauncherFormTest,
                                   public ::testing::WithParamInterface<NothingToPrintCase> {};

TEST_P(LauncherNothingToPrintTest, DeletesFileAndEndsWithStatus0) {
  Write(job_, GetParam().text);
  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form), 0);
  EXPECT_FALSE(box_);
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_FALSE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Jobs, LauncherNothingToPrintTest,
                         ::testing::Values(NothingToPrintCase{"Kind3", "3\r\n0\r\n"},
                                           NothingToPrintCase{"EmptyFile", ""},
                                           NothingToPrintCase{"Kind01", "01\r\n1\r\n"}),
                         [](const ::testing::TestParamInfo<NothingToPrintCase>& param) {
                           return param.param.name;
                         });

TEST_F(LauncherFormTest, BlanksAroundPathAfterSuccess) {
  // The job run loads and deletes the trimmed path; closing looks only for
  // the path as passed, finds nothing there and deletes nothing else.
  Write(job_, "3\r\n");
  const std::string other = (dir_ / "job.txt.keep").string();
  Write(other, "3\r\n");
  TfrmBillPrintVORN form({"  " + job_ + "  "});
  EXPECT_EQ(RunLauncher(form), 0);
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(LauncherFormTest, BlanksAroundPathAfterFailure) {
  // A relative path whose untrimmed form names a file of its own: the job run
  // cannot open the trimmed name; closing the launcher leaves the untrimmed
  // one, which was never read: only the file the job run read is ever deleted.
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);
  Write(" job.txt ", "3\r\n");
  {
    TfrmBillPrintVORN form({" job.txt "});
    EXPECT_EQ(RunLauncher(form), std::nullopt);
    ASSERT_TRUE(box_);
    EXPECT_EQ(box_->text, QString("Cannot open file job.txt: No such file or directory."));
    EXPECT_TRUE(fs::exists(" job.txt "));
    form.close();
    EXPECT_TRUE(fs::exists(" job.txt "));
    EXPECT_EQ(form.ExitStatus(), 1);
  }
  fs::current_path(saved);
}

TEST_F(LauncherFormTest, PreviewKeepsFileUntilClosedThenEndsWithStatus0) {
  Write(job_, "1\r\n 1 \r\n\r\n\r\n");
  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form, [](QDialog& preview) { preview.close(); }), 0);
  EXPECT_TRUE(previewSeen_);
  EXPECT_TRUE(fileWhilePreviewing_);
  EXPECT_FALSE(box_);
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_EQ(OpenPreview(), nullptr);
}

TEST_F(LauncherFormTest, ClosingLauncherDuringPreviewEndsTheProgram) {
  // The close deletes the job file and ends the application; the preview
  // returns, the job run finds no file left and closes the launcher again.
  Write(job_, "2\r\n1\r\n");
  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form, [&form](QDialog&) { form.close(); }), 0);
  EXPECT_TRUE(previewSeen_);
  EXPECT_FALSE(fs::exists(job_));
  QCoreApplication::processEvents();
  EXPECT_EQ(OpenPreview(), nullptr);
  EXPECT_EQ(form.ExitStatus(), 0);
}

}  // namespace
}  // namespace billprint
