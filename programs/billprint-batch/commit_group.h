// SPDX-License-Identifier: Apache-2.0
#pragma once
// Finished statements put on disk together. A worker hands each finished PDF
// over without a name, its bytes already on their way to the disk; the run
// holds up to a group of them, for at most a second, then syncs each one's
// data (most of it written back by then, the file system's journal committed
// once for many) and only then gives each its name and reports it printed. A
// statement reported printed is on disk under its name; a run that ends
// before (killed, or a crash) leaves no name to a file it held, for files
// without a name are gone with their last descriptor.
//
// The group starts at one statement and doubles with each full group up to
// its size: the first statements of a run are in place at once (a short run
// is not held to its end), a long one syncs a whole group at a time.
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "output/files/output_file.h"
#include "programs/billprint-batch/batch_report.h"

namespace billprint {

// Statements held at most, and for how long.
inline constexpr std::size_t kCommitGroupFiles = 32;
inline constexpr std::chrono::milliseconds kCommitGroupWait{1000};

class CommitGroup {
 public:
  using Clock = std::chrono::steady_clock;

  // capacity: statements held at most (at least 1), each an open file.
  explicit CommitGroup(std::size_t capacity = kCommitGroupFiles,
                       std::chrono::milliseconds wait = kCommitGroupWait);

  // Holds a printed job's PDF; when the group is full, commits it into done.
  void Add(JobOutcome outcome, std::unique_ptr<OutputFile> pdf, std::vector<JobOutcome>& done);
  bool Empty() const { return held_.empty(); }
  // When the statement held longest has waited its time (meaningless when
  // the group is empty).
  Clock::time_point Deadline() const { return deadline_; }
  // Syncs every held file, then names each, and appends its job to done:
  // printed, or failed with why its file could not be put in place.
  void Commit(std::vector<JobOutcome>& done);
  // Commits when the statement held longest has waited its time.
  void CommitIfDue(std::vector<JobOutcome>& done);

 private:
  struct Held {
    JobOutcome outcome;
    std::unique_ptr<OutputFile> pdf;
  };

  std::size_t capacity_;
  std::size_t size_ = 1;  // of the group being filled: 1, 2, 4, ... capacity_
  std::chrono::milliseconds wait_;
  std::vector<Held> held_;
  Clock::time_point deadline_;
};

}  // namespace billprint
