// SPDX-License-Identifier: Apache-2.0
#pragma once
// --metrics: the run's figures in the Prometheus text format, for the node
// exporter's textfile collector: statements by status, the pages and bytes
// of the PDFs written, the seconds the statements took, the workers, and the
// run's start and end time (unix seconds), each sample labelled with the
// run's shard when it has one. The file is written under a temporary name
// in its folder and renamed over the last one: a reader always finds a
// whole file. The run writes it every few seconds and when it ends.
#include <chrono>
#include <ctime>
#include <string>

#include "programs/billprint-batch/batch_report.h"

namespace billprint {

class RunMetrics {
 public:
  // shardCount 1: no shard label.
  RunMetrics(std::string path, int shardIndex, int shardCount, int workers);

  void Add(const JobOutcome& outcome);
  // Writes the file when the last write is a few seconds old.
  void WriteNowAndThen();
  // Writes the file when a statement ended since the last write (before the
  // run waits for more jobs).
  void WriteWhenChanged();
  // Writes the file with the run's end time; false, said on standard error,
  // when it cannot be written.
  bool WriteAtEnd();

  // The text the file would hold now.
  std::string Text() const;

 private:
  bool Write();

  std::string path_;
  std::string shard_;  // the label text, empty for none
  int workers_;
  std::time_t start_ = std::time(nullptr);
  std::time_t end_ = 0;  // 0: running
  long long statements_[5] = {};
  long long pages_ = 0;
  long long bytes_ = 0;
  long long milliseconds_ = 0;
  std::chrono::steady_clock::time_point lastWrite_{};
  bool changed_ = true;  // a statement ended since the last write
  bool told_ = false;    // a failed write was said once
};

}  // namespace billprint
