// SPDX-License-Identifier: Apache-2.0
#pragma once
// One run of a shard at a time in an output folder. Two runs of the same
// shard would render the same jobs and remove each other's part files; runs
// of other shards of the same run write other PDFs and go freely. The lock is
// an advisory lock (flock, which NFS, CephFS and Lustre carry between
// machines) on a hidden file per shard in the folder, removed when the run
// ends.
#include <string>

namespace billprint {

class RunLock {
 public:
  // The lock file is DIR/.billprint-batch.I-of-N.lock.
  RunLock(const std::string& outDir, int shardIndex, int shardCount);
  ~RunLock();  // removes the lock file and lets it go
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  enum class Outcome { kTaken, kStopped, kNotTaken };
  // Takes the lock, waiting while another run holds it (saying so once on
  // standard error); kStopped when a stop signal came while waiting;
  // kNotTaken when the folder cannot hold the lock file (the run goes on
  // without it; problem says why).
  Outcome Take(std::string& problem);

 private:
  std::string path_;
  std::string what_;  // "on DIR", "of shard I/N on DIR"
  int fd_ = -1;
};

}  // namespace billprint
