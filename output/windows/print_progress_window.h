// SPDX-License-Identifier: Apache-2.0
#pragma once
// The progress window of a print job: pages done of the page count, a Cancel
// button, kept on top. Without a widget application (or when not wanted) it
// shows nothing but still lets queued window events run between pages.
#include <memory>

#include "output/print/print_progress.h"

class QProgressDialog;

namespace billprint {

class PrintProgressWindow : public PrintProgress {
 public:
  explicit PrintProgressWindow(bool show);
  ~PrintProgressWindow() override;

  // Opens the window (when shown) counting pageCount pages.
  void Started(int pageCount) override;
  // Updates the window and handles pending events.
  void PageDone(int pagesDone) override;
  // Handles pending events while the job is being sent.
  void KeepResponsive() override;
  // Closes the window.
  void Finished() override;
  bool Cancelled() const override;

 private:
  bool show_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace billprint
