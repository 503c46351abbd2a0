// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/commit_group.h"

#include <exception>
#include <utility>

#include "job/error_text.h"

namespace billprint {

CommitGroup::CommitGroup(std::size_t capacity, std::chrono::milliseconds wait)
    : capacity_(capacity > 0 ? capacity : 1), wait_(wait) {
  held_.reserve(capacity_);
}

void CommitGroup::Add(JobOutcome outcome, std::unique_ptr<OutputFile> pdf,
                      std::vector<JobOutcome>& done) {
  // Set by the first statement of a group alone, so later ones cannot push the deadline back.
  if (held_.empty()) deadline_ = Clock::now() + wait_;
  held_.push_back({std::move(outcome), std::move(pdf)});
  if (held_.size() < size_) return;
  Commit(done);
  // The size grows only when a group fills up here; a commit by deadline or by the caller leaves
  // it as it is. With a capacity of 20 the sizes run 1, 2, 4, 8, 16, 20.
  size_ = size_ * 2 < capacity_ ? size_ * 2 : capacity_;
}

void CommitGroup::CommitIfDue(std::vector<JobOutcome>& done) {
  if (!held_.empty() && Clock::now() >= deadline_) Commit(done);
}

void CommitGroup::Commit(std::vector<JobOutcome>& done) {
  const auto fail = [](Held& held, const std::exception& error) {
    held.outcome.status = JobStatus::Failed;
    held.outcome.pages = -1;
    held.outcome.message = ErrorTextUtf8(error);
    // The empty pointer marks the statement as failed: the naming pass below skips it and goes on
    // with the others.
    held.pdf.reset();
  };
  // Every file's data on disk first (fdatasync), then the names: no name
  // ever points at data that is not there.
  for (Held& held : held_) {
    try {
      held.pdf->Complete();
    } catch (const std::exception& error) {
      fail(held, error);
    }
  }
  for (Held& held : held_) {
    if (!held.pdf) continue;
    try {
      held.pdf->Commit();
      if (held.outcome.replaces) held.outcome.status = JobStatus::Replaced;
    } catch (const std::exception& error) {
      fail(held, error);
    }
  }
  // Failed statements are handed over too, in the order they were held, after whatever done
  // already contains.
  for (Held& held : held_) done.push_back(std::move(held.outcome));
  held_.clear();
}

}  // namespace billprint
