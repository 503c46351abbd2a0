// SPDX-License-Identifier: Apache-2.0
#pragma once
// The job-line store: the job file's text read once, whole. Text ends at the
// first NUL; CR LF, LF and CR each end a line; an empty last line does not
// count; a line reads as at most its first 4096 bytes (never half a
// double-byte character); a line at or past the count reads empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/billprint_error.h"
#include "job/job_file.h"
#include "statement/job_line_source.h"

namespace billprint {

// "Cannot open file <path>", with the system's reason beside the message
// (the launcher shows the message alone).
class FileOpenError : public BillprintError {
 public:
  FileOpenError(Message message, Message reason)
      : BillprintError(std::move(message)), reason_(std::move(reason)) {}
  const Message& Reason() const { return reason_; }

 private:
  Message reason_;
};

class JobLines : public JobLineSource {
 public:
  static constexpr std::size_t kMaxLineBytes = 4096;
  // Largest job file the store takes; a larger one fails with "Text exceeds memo capacity".
  static constexpr std::size_t kCapacityBytes = std::size_t{256} << 20;

  JobLines() = default;
  // Throws FileOpenError "Cannot open file <path>" or BillprintError "Text
  // exceeds memo capacity". read, when given, receives which file was read.
  static JobLines LoadFile(const std::string& path, JobFileIdentity* read = nullptr);
  static JobLines FromText(std::string bytes);

  int LineCount() const override;
  std::string_view Line(int index) const override;
  // Bytes of the lines held (line ends counted as one byte each).
  std::size_t TextBytes() const { return text_.size(); }

  // For an owner that runs the job once (a renderer): lines the reader is
  // done with give their memory back, so that a long job's text and the
  // record tables read from it are never whole in memory together.
  void ReleaseReadLines() { releaseReadLines_ = true; }
  void LinesReadBefore(int index) const override;

 private:
  // The lines, each already cut, one after the other, each followed by one LF.
  std::string text_;
  // Start offset of each line in text_, plus one past the end of the last line's LF.
  std::vector<std::uint32_t> starts_;
  bool releaseReadLines_ = false;
  // Lines before this one have given their memory back and read empty.
  mutable int released_ = 0;
  mutable std::size_t releasedBytes_ = 0;  // whole pages of text_ given back
};

}  // namespace billprint
