// SPDX-License-Identifier: Apache-2.0
// The print progress window counts pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>

#include "output/windows/print_progress_window.h"

namespace billprint {
namespace {

// Takes a PrintProgressWindow from Started through PageDone to Finished and reads the page count
// from the QProgressDialog it puts on screen. ProgressWindow finds that dialog among the top-level
// widgets and skips hidden ones, so null after Finished means that none is showing.
QProgressDialog* ProgressWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
      return dialog;
  }
  return nullptr;
}

TEST(PrintProgressTest, CountsThePagesDoneOfAll) {
  PrintProgressWindow progress(true);
  progress.Started(742);
  QProgressDialog* window = ProgressWindow();
  ASSERT_NE(window, nullptr);
  auto* bar = window->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  struct Step {
    int done;
    const char* text;
  };
  // The steps cover no page done, one in between and the last.
  for (const Step step :
       {Step{0, "第 0 / 742 页"}, Step{12, "第 12 / 742 页"}, Step{742, "第 742 / 742 页"}}) {
    progress.PageDone(step.done);
    EXPECT_EQ(bar->text(), QString::fromUtf8(step.text));
  }
  EXPECT_FALSE(progress.Cancelled());
  progress.Finished();
  EXPECT_EQ(ProgressWindow(), nullptr);
}

}  // namespace
}  // namespace billprint
