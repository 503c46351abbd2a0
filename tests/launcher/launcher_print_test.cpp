// SPDX-License-Identifier: Apache-2.0
// The launcher form printing for real, with its progress window, on the
// tests' private print server.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "job/exit_status.h"
#include "launcher/launcher_form.h"
#include "tests/e2e/print_server.h"
#include "tests/hostile/print_server_proxy.h"
#include "tests/launcher/launcher_fixture.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

class LauncherPrintTest : public LauncherFormTest {
 protected:
  void SetUp() override {
    LauncherFormTest::SetUp();
    ASSERT_TRUE(server_.IsRunning());
    ASSERT_TRUE(server_.WaitUntilIdle());
    jobsBefore_ = server_.JobCount();
  }

  e2e::PrintServer server_{BILLPRINT_CUPS_DIR};
  int jobsBefore_ = 0;
};

TEST_F(LauncherPrintTest, PrintsStatementThenDeletesFileAndEndsWithStatus0) {
  fs::copy_file(fs::path(BILLPRINT_EXAMPLES) / "fund-transaction.job", job_);

  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form), 0);
  EXPECT_FALSE(box_) << box_->text.toStdString();
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_EQ(server_.JobCount(), jobsBefore_ + 1);
  ASSERT_TRUE(server_.WaitUntilIdle());
  EXPECT_GT(fs::file_size(server_.PrintedPdf()), 0u);
}

struct CancelCase {
  const char* name;
  // What the user does once the progress window is up.
  std::function<void(TfrmBillPrintVORN& form, QProgressDialog& progress)> cancel;
};

// Shown by name in test listings.
void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class LauncherCancelTest : public LauncherPrintTest,
                           public ::testing::WithParamInterface<CancelCase> {};

// A cancelled print sends nothing; the job run ends as after a print (the job
// file is deleted), and the exit status tells the caller it was cancelled.
TEST_P(LauncherCancelTest, SendsNothingAndEndsWithTheCancelledStatus) {
  // The example statement with a few hundred more transactions: a dozen pages.
  std::ifstream example(fs::path(BILLPRINT_EXAMPLES) / "fund-transaction.job", std::ios::binary);
  std::stringstream text;
  text << example.rdbuf();
  std::string bytes = text.str();
  const std::size_t lastLine = bytes.rfind("\"3\"");
  ASSERT_NE(lastLine, std::string::npos);
  const std::string transaction = bytes.substr(lastLine, bytes.find('\n', lastLine) + 1 - lastLine);
  for (int i = 0; i < 300; ++i) bytes += transaction;
  Write(job_, bytes);

  TfrmBillPrintVORN form({job_});
  bool cancelled = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<QProgressDialog*>(widget);
      if (progress != nullptr && progress->isVisible() && !cancelled) {
        cancelled = true;
        GetParam().cancel(form, *progress);
      }
    }
  });
  watcher.start(5);
  const std::optional<int> status = RunLauncher(form);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(status, kExitCancelled);
  EXPECT_EQ(form.ExitStatus(), kExitCancelled);
  EXPECT_FALSE(box_);
  EXPECT_FALSE(fs::exists(job_));
  ASSERT_TRUE(server_.WaitUntilIdle());
  EXPECT_EQ(server_.JobCount(), jobsBefore_);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LauncherCancelTest,
    ::testing::Values(CancelCase{"CancelButton",
                                 [](TfrmBillPrintVORN&, QProgressDialog& p) { p.cancel(); }},
                      CancelCase{"ClosingTheProgressWindow",
                                 [](TfrmBillPrintVORN&, QProgressDialog& p) { p.close(); }},
                      CancelCase{"ClosingTheLauncher",
                                 [](TfrmBillPrintVORN& form, QProgressDialog&) { form.close(); }}),
    [](const ::testing::TestParamInfo<CancelCase>& param) { return param.param.name; });

// Cancel while the print server holds back the end of the document, so the
// whole document is out and its answer is awaited: the run ends cancelled,
// never printed, and the server is left with no job to print later.
TEST_F(LauncherPrintTest, CancelWhileTheAnswerIsAwaitedCancelsTheJobOnTheServer) {
  fs::copy_file(fs::path(BILLPRINT_EXAMPLES) / "fund-transaction.job", job_);
  const std::size_t printedBefore = server_.PageLog().size();
  hostile::PrintServerProxy proxy(
      (dir_ / "proxy.sock").string(), server_.Socket(),
      {hostile::ProxyFault::HoldDocumentEnd, 0, std::chrono::seconds(120), {}});
  ASSERT_TRUE(proxy.Listening());
  cupsSetServer(proxy.Socket().c_str());

  TfrmBillPrintVORN form({job_});
  bool cancelled = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (cancelled || !proxy.Struck()) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<QProgressDialog*>(widget);
      if (progress != nullptr && progress->isVisible()) {
        cancelled = true;
        progress->cancel();
      }
    }
  });
  watcher.start(5);
  const std::optional<int> status = RunLauncher(form);
  cupsSetServer(BILLPRINT_TEST_CUPS_SERVER);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(status, kExitCancelled);
  EXPECT_FALSE(box_) << box_->text.toStdString();
  ASSERT_TRUE(server_.WaitUntilIdle()) << "the cancelled job is still waiting to print";
  EXPECT_EQ(server_.PageLog().size(), printedBefore);
}

}  // namespace
}  // namespace billprint
