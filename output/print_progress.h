// SPDX-License-Identifier: Apache-2.0
#pragma once
// The progress window of a print job: pages done of the page count, a Cancel
// button, kept on top. Without a widget application (or when not wanted) it shows nothing but
// still lets queued window events run between pages.
#include <memory>

class QProgressDialog;

namespace billprint {

class PrintProgress {
 public:
  PrintProgress(bool show, int pageCount);
  ~PrintProgress();
  PrintProgress(const PrintProgress&) = delete;
  PrintProgress& operator=(const PrintProgress&) = delete;

  // Called after each page: updates the window and handles pending events.
  void PageDone(int pagesDone);
  // Handles pending events while the job is being sent.
  void KeepResponsive();
  bool Cancelled() const;

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace billprint
