// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs of a run, one at a time, in the order given: job files as named,
// the *.job files of a folder (in the folder's own order, or sorted), and job paths read
// one a line from lists or standard input. Nothing is collected first, so
// memory does not grow with the number of jobs. Only the jobs of the run's
// shard come out.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace billprint {

struct JobEntry {
  std::string path;
  std::string error;  // a source that could not be read; path names it
};

class JobSource {
 public:
  JobSource(std::vector<std::string> sources, std::vector<std::string> lists, int shardIndex,
            int shardCount);
  ~JobSource();
  JobSource(const JobSource&) = delete;
  JobSource& operator=(const JobSource&) = delete;

  std::optional<JobEntry> Next();

  // A folder's *.job files come sorted by name (billprint-check lists its
  // report so), the folder's names held while it is gone through; by
  // default they come in the folder's own order and nothing is held.
  void SortFolders() { sortFolders_ = true; }

 private:
  std::optional<JobEntry> NextUnfiltered();
  bool OpenNextSource(std::optional<JobEntry>& failure);

  std::vector<std::string> pending_;  // sources and lists still to open, in order
  std::size_t nextPending_ = 0;
  std::vector<bool> pendingIsList_;
  std::optional<std::filesystem::directory_iterator> folder_;
  bool sortFolders_ = false;
  std::vector<std::string> sortedFolder_;  // the sorted folder's jobs still to come, last first
  std::string folderPath_;
  std::FILE* list_ = nullptr;
  bool listIsStdin_ = false;
  bool stdinUsed_ = false;
  int shardIndex_;
  int shardCount_;
};

}  // namespace billprint
