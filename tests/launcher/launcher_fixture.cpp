// SPDX-License-Identifier: Apache-2.0
#include "tests/launcher/launcher_fixture.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <fstream>
#include <utility>

namespace billprint {

namespace fs = std::filesystem;

void LauncherFormTest::SetUp() {
  dir_ =
      fs::temp_directory_path() / ("billprint-launcher-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // A process id can come round again, so the folder of a run that crashed may still be here with
  // an old job file in it.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  job_ = (dir_ / "job.txt").string();
}

void LauncherFormTest::TearDown() { fs::remove_all(dir_); }

void LauncherFormTest::Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::optional<int> LauncherFormTest::RunLauncher(TfrmBillPrintVORN& form,
                                                 std::function<void(QDialog&)> onPreview) {
  QEventLoop loop;
  std::optional<int> ended;
  // With loop as the context the connection ends when loop does, so an Ended signal from a form
  // closed later cannot reach these locals.
  QObject::connect(&form, &TfrmBillPrintVORN::Ended, &loop, [&](int status) {
    ended = status;
    loop.quit();
  });
  // The error box runs its own loop: find it from a timer, note what it
  // shows, press OK, and let the job run return before this loop ends.
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, &loop, [&] {
    if (onPreview) {
      if (QDialog* preview = OpenPreview()) {
        previewSeen_ = true;
        fileWhilePreviewing_ = fs::exists(job_);
        // onPreview is emptied before the call, so a callback that runs events is not entered
        // twice, and later ticks go on to look for an error box.
        std::exchange(onPreview, nullptr)(*preview);
        return;
      }
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box_) return;
    // Everything is copied before the click, which closes the box.
    box_ =
        ErrorBox{box->windowTitle(),
                 box->text(),
                 box->informativeText(),
                 box->icon(),
                 box->buttons().size() == 1 && box->button(QMessageBox::Ok) != nullptr,
                 box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->text() : QString()};
    box->button(QMessageBox::Ok)->click();
    loop.quit();
  });
  watcher.start(10);
  // A safety limit for a launcher that hangs, not a measure of speed.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  form.show();
  loop.exec();
  // Empty after a dismissed box but also after the time limit, so a test that expects an error
  // must check box_ as well.
  return ended;
}

QDialog* LauncherFormTest::OpenPreview() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    // A closed dialog can stay among the top-level widgets until it is deleted, so only a visible
    // one counts as open.
    if (dialog != nullptr && dialog->isVisible() &&
        dialog->windowTitle() == QString::fromUtf8("开放式基金 对账单"))
      return dialog;
  }
  return nullptr;
}

}  // namespace billprint
