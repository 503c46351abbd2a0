// SPDX-License-Identifier: Apache-2.0
#pragma once
// Driving the preview window from a test: PreviewReport runs its own loop, so
// a check runs from a zero timer once the window is open, and closes it.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <functional>

#include "output/windows/preview_window.h"
#include "output/windows/report_preview.h"

namespace billprint::testing {

inline PreviewWindow* OpenPreview() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<PreviewWindow*>(widget); window && window->isVisible()) {
      return window;
    }
  }
  return nullptr;
}

// Runs answer on the modal window of type T (a file dialog, a message box)
// once one is open, waiting for it from the event loop that shows it.
template <typename T>
void WhenModal(std::function<void(T&)> answer, int triesLeft = 500) {
  QTimer::singleShot(10, [answer = std::move(answer), triesLeft]() mutable {
    if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
      answer(*modal);
    } else if (triesLeft > 0) {
      WhenModal<T>(std::move(answer), triesLeft - 1);
    }
  });
}

inline QAction* Action(PreviewWindow& window, const char* actionName) {
  return window.findChild<QAction*>(QString::fromLatin1(actionName));
}

// Runs check on the open preview window once PreviewReport's loop runs, then
// closes the window. Returns whether a window was there to check.
inline bool PreviewAndCheck(Report& report, const std::function<void(PreviewWindow&)>& check) {
  bool checked = false;
  QTimer::singleShot(0, [&] {
    PreviewWindow* window = OpenPreview();
    checked = window != nullptr;
    if (window != nullptr) {
      // The offscreen platform activates no window by itself; the window's
      // keys need it active, as it is on a desktop once shown.
      QApplication::setActiveWindow(window);
      check(*window);
      window->close();
    }
  });
  PreviewReport(report);
  return checked;
}

}  // namespace billprint::testing
