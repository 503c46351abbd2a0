// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a print run tells while it draws and sends its pages, and how it
// learns that the user cancelled. The windows implement it with a progress
// window; this one shows nothing and never cancels.
namespace billprint {

class PrintProgress {
 public:
  PrintProgress() = default;
  virtual ~PrintProgress() = default;
  PrintProgress(const PrintProgress&) = delete;
  PrintProgress& operator=(const PrintProgress&) = delete;

  // The run has pageCount pages to draw and send.
  virtual void Started(int pageCount) { static_cast<void>(pageCount); }
  // Called after each page.
  virtual void PageDone(int pagesDone) { static_cast<void>(pagesDone); }
  // Called now and then while the job is being sent.
  virtual void KeepResponsive() {}
  // The run has ended, however it ended.
  virtual void Finished() {}
  virtual bool Cancelled() const { return false; }
};

}  // namespace billprint
