// SPDX-License-Identifier: Apache-2.0
#pragma once
// The seam every output of pages stands behind: a PDF, PNG pages, the JSON
// page list. A run hands each page over as soon as it is complete, so a long
// statement is never held whole; an output is finished (complete where it is
// written) and then committed (put in place under its name), so that a run
// with several outputs finishes all of them before any appears.
#include <memory>
#include <vector>

#include "engine/page_items.h"

namespace billprint {

class PageWriter {
 public:
  virtual ~PageWriter() = default;
  // Throws BillprintError when the page cannot be written.
  virtual void WritePage(const Page& page) = 0;
  // Ends the output: complete, but not yet under its name. Throws
  // BillprintError.
  virtual void Finish() = 0;
  // Puts the finished output in place. Throws BillprintError.
  virtual void Commit() = 0;
};

// The outputs of one run, written together.
class PageWriters {
 public:
  void Add(std::unique_ptr<PageWriter> writer) { writers_.push_back(std::move(writer)); }
  void WritePage(const Page& page) {
    for (const auto& writer : writers_) writer->WritePage(page);
  }
  // Finishes every output, then commits every one: an output that cannot be
  // finished (a full disk) fails the run with none of them in place.
  void FinishAndCommit() {
    for (const auto& writer : writers_) writer->Finish();
    for (const auto& writer : writers_) writer->Commit();
  }

 private:
  std::vector<std::unique_ptr<PageWriter>> writers_;
};

}  // namespace billprint
