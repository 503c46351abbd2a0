// SPDX-License-Identifier: Apache-2.0
#include "job/job_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>

#include "job/file_name_text.h"
#include "job/job_names.h"

namespace billprint {

// Turns a mixed queue of job files, folders and job lists into a stream of single entries, pulled
// by calling Next until it returns nothing. The constructor only queues: sources first, then
// lists, with a source of "-" treated as a list read from standard input. NextUnfiltered drains
// the folder or list that is open before OpenNextSource takes up another, and Next drops jobs
// belonging to other shards. A source that cannot be read becomes an entry with an error text, and
// the stream goes on after it.
JobSource::JobSource(std::vector<std::string> sources, std::vector<std::string> lists,
                     int shardIndex, int shardCount)
    : shardIndex_(shardIndex), shardCount_(shardCount) {
  for (auto& source : sources) {
    pending_.push_back(std::move(source));
    // Compares the queued copy, because source has just been moved from.
    pendingIsList_.push_back(pending_.back() == "-");
  }
  for (auto& list : lists) {
    pending_.push_back(std::move(list));
    pendingIsList_.push_back(true);
  }
}

// Closes a list left half read; standard input was not opened here, so it stays open.
JobSource::~JobSource() {
  if (list_ != nullptr && !listIsStdin_) std::fclose(list_);
}

std::optional<JobEntry> JobSource::Next() {
  for (;;) {
    std::optional<JobEntry> entry = NextUnfiltered();
    // Failures skip the shard test, so every shard reports them. The count is tested before
    // ShardOf, which divides by it.
    if (!entry || !entry->error.empty() || shardCount_ <= 1 ||
        ShardOf(entry->path, shardCount_) == shardIndex_) {
      return entry;
    }
  }
}

std::optional<JobEntry> JobSource::NextUnfiltered() {
  for (;;) {
    if (sortFolders_ && folder_) {
      // The whole folder first, then its jobs by name.
      std::error_code error;
      // A failed increment turns the iterator into the end iterator, so the loop stops either way
      // and error tells a failure from a normal end.
      for (; *folder_ != std::filesystem::directory_iterator(); folder_->increment(error)) {
        if (error) break;
        const std::filesystem::directory_entry& entry = **folder_;
        std::error_code ignored;
        // An entry whose type cannot be determined counts as not regular and is passed over
        // without an error.
        if (entry.path().extension() == ".job" && entry.is_regular_file(ignored)) {
          sortedFolder_.push_back(entry.path().string());
        }
      }
      folder_.reset();
      // Sorted in descending order because jobs are taken from the back: b.job, a.job hands out
      // a.job first, without shifting the rest.
      std::sort(sortedFolder_.begin(), sortedFolder_.end(), std::greater<>());
      if (error) {
        // A sorted folder is all or nothing: names gathered before the failure are dropped, and
        // one failure entry stands for the folder.
        sortedFolder_.clear();
        return JobEntry{folderPath_,
                        "Cannot read folder " + FileNameUtf8(folderPath_) + ": " + error.message()};
      }
    }
    if (!sortedFolder_.empty()) {
      JobEntry entry{std::move(sortedFolder_.back()), {}};
      sortedFolder_.pop_back();
      return entry;
    }
    if (folder_) {
      std::error_code error;
      while (*folder_ != std::filesystem::directory_iterator()) {
        // Copied, since the increment below changes the entry the iterator refers to.
        const std::filesystem::directory_entry entry = **folder_;
        folder_->increment(error);
        if (error) {
          folder_.reset();
          return JobEntry{folderPath_, "Cannot read folder " + FileNameUtf8(folderPath_) + ": " +
                                           error.message()};
        }
        std::error_code ignored;
        if (entry.path().extension() == ".job" && entry.is_regular_file(ignored)) {
          return JobEntry{entry.path().string(), {}};
        }
      }
      folder_.reset();
    }
    if (list_ != nullptr) {
      char* line = nullptr;
      std::size_t capacity = 0;
      const ssize_t length = getline(&line, &capacity, list_);
      if (length >= 0) {
        std::string path(line, static_cast<std::size_t>(length));
        // getline allocates the buffer, so it is freed both here and on the path where no line was
        // read.
        std::free(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        // The list is still open, so going round again reads its next line.
        if (path.empty()) continue;
        return JobEntry{std::move(path), {}};
      }
      std::free(line);
      if (!listIsStdin_) std::fclose(list_);
      list_ = nullptr;
    }
    std::optional<JobEntry> failure;
    // True without a failure means that a folder or list was opened, or that the source gave
    // nothing; the loop then goes round again.
    if (!OpenNextSource(failure)) return failure;  // nullopt: every source is done
    if (failure) return failure;
  }
}

// Opens the next source that holds more jobs, or hands back a plain job file
// (or a failure) through entry. False when there is no source left.
bool JobSource::OpenNextSource(std::optional<JobEntry>& entry) {
  if (nextPending_ >= pending_.size()) return false;
  const std::string source = pending_[nextPending_];
  const bool isList = pendingIsList_[nextPending_];
  ++nextPending_;
  if (isList) {
    if (source == "-") {
      // Standard input can be drained only once, so a repeated "-" adds no jobs and the queue
      // moves on.
      if (stdinUsed_) return true;
      stdinUsed_ = true;
      list_ = stdin;
      listIsStdin_ = true;
      return true;
    }
    list_ = std::fopen(source.c_str(), "rb");
    listIsStdin_ = false;
    if (list_ == nullptr) {
      entry = JobEntry{
          source, "Cannot open job list " + FileNameUtf8(source) + ": " + std::strerror(errno)};
    }
    return true;
  }
  std::error_code error;
  if (std::filesystem::is_directory(source, error)) {
    folder_.emplace(source, error);
    folderPath_ = source;
    if (error) {
      // Without the reset, the next call would take the failed folder for an open one.
      folder_.reset();
      entry =
          JobEntry{source, "Cannot read folder " + FileNameUtf8(source) + ": " + error.message()};
    }
    return true;
  }
  entry = JobEntry{source, {}};  // a job file (whether or not it can be opened)
  return true;
}

}  // namespace billprint
