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
  EXPECT_EQ(RunLauncher(form), 3);  // line 0 names no layout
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

// A record no table can take is named in the box by its line and record, as
// billprint-check names it, the table's own error after it.
TEST_F(LauncherFormTest, RecordOfTooManyFieldsIsNamedByItsLine) {
  std::string header = "\"1\"", trade = "\"3\"";
  for (int i = 2; i <= 40; ++i) header += ",\"v\"";
  for (int i = 2; i <= 43; ++i) trade += ",\"v\"";
  // A preview: the report runs before anything asks for a printer.
  Write(job_, "1\r\n1\r\n\r\n\r\n" + header + "\r\n\"2\",\"h\"\r\n" + trade + "\r\n");
  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form), std::nullopt);
  ASSERT_TRUE(box_);
  EXPECT_TRUE(box_->text.startsWith(QString::fromUtf8(
      "line 6: transaction record has 43 fields, more than 40 (mdtTemp3: Field 'c_col41' not "
      "found)")))
      << box_->text.toStdString();
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_EQ(form.ExitStatus(), 1);
}

struct NothingToPrintCase {
  const char* name;
  std::string text;
  // The line on standard error, JOB standing for the job file's path.
  std::string line;
};

// Shown by name in test listings.
void PrintTo(const NothingToPrintCase& c, std::ostream* out) { *out << c.name; }

class LauncherNothingToPrintTest : public LauncherFormTest,
                                   public ::testing::WithParamInterface<NothingToPrintCase> {};

// The designed ending (no box, the job file deleted, the launcher closed),
// with status 3 and one line on standard error that says why.
TEST_P(LauncherNothingToPrintTest, DeletesFileAndEndsWithStatus3AndOneLine) {
  Write(job_, GetParam().text);
  TfrmBillPrintVORN form({job_});
  ::testing::internal::CaptureStderr();
  const std::optional<int> status = RunLauncher(form);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 3);
  EXPECT_EQ(form.ExitStatus(), 3);
  EXPECT_FALSE(box_);
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_FALSE(form.isVisible());
  std::string line = GetParam().line;
  line.replace(line.find("JOB"), 3, job_);
  EXPECT_NE(err.find("billprint: " + line + "; nothing printed\n"), std::string::npos) << err;
}

const char kNamesNoLayout[] = R"(line 0 of JOB names no layout ("0", "1" or "2"))";

INSTANTIATE_TEST_SUITE_P(
    Jobs, LauncherNothingToPrintTest,
    ::testing::Values(NothingToPrintCase{"Kind3", "3\r\n0\r\n", kNamesNoLayout},
                      NothingToPrintCase{"Kind7", "7\r\n0\r\n", kNamesNoLayout},
                      NothingToPrintCase{"EmptyFile", "", kNamesNoLayout},
                      NothingToPrintCase{"Kind01", "01\r\n1\r\n", kNamesNoLayout},
                      NothingToPrintCase{"ByteOrderMark",
                                         "\xEF\xBB\xBF"
                                         "1\r\n1\r\n",
                                         "JOB: line 0 begins with a byte order mark (job files "
                                         "are GBK text without one), so it names no layout "
                                         R"(("0", "1" or "2"))"}),
    [](const ::testing::TestParamInfo<NothingToPrintCase>& param) { return param.param.name; });

TEST_F(LauncherFormTest, BlanksAroundPathAfterSuccess) {
  // The job run loads and deletes the trimmed path; closing looks only for
  // the path as passed, finds nothing there and deletes nothing else.
  Write(job_, "3\r\n");
  const std::string other = (dir_ / "job.txt.keep").string();
  Write(other, "3\r\n");
  TfrmBillPrintVORN form({"  " + job_ + "  "});
  EXPECT_EQ(RunLauncher(form), 3);  // line 0 names no layout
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
