// SPDX-License-Identifier: Apache-2.0
#pragma once
// An output file that is either whole or an error.
//
// A new file, or a regular file already at the path, is written as a file
// without a name (O_TMPFILE) in the path's folder and given the path's name
// only when every byte is written and on disk: a failed write or a crash
// never leaves a half-written file nor a temporary one, and the file that was
// there stays until the new one replaces it in one step (the new file is
// linked beside it under a temporary name and renamed over it). Where the
// file system cannot make a file without a name, the file is written under a
// temporary name beside the path instead (path.XXXXXX, or a template of the
// caller's) and renamed into place. An existing
// character device or FIFO (a terminal, /dev/null, a pipe to a reader) is
// written directly and never replaced. A symbolic link is refused, never
// written through; so is a folder or any other kind of file.
//
// Every write is checked: a short write or a write error (a full disk, a
// file-size limit) is kept and makes Commit fail, whatever the writer did
// after it.
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

#include "common/message.h"

namespace billprint {

// What an output path holds now, as OutputFile takes it.
struct OutputTarget {
  bool exists = false;
  bool stream = false;  // a character device or a FIFO: written directly
  mode_t mode = 0;      // of an existing file
};
// Throws BillprintError "Cannot write <what> <path>: <reason>" for a path
// that no output is written to: a symbolic link, a folder, any other kind of
// file than a regular one, a character device or a FIFO, or a path that
// cannot be looked at.
OutputTarget InspectOutputPath(const std::string& path, const std::string& what);

class OutputFile {
 public:
  // A finished file handed to another owner (another process, which receives
  // the descriptor): temporary is its temporary name, empty for a file
  // without a name.
  struct Handed {
    int fd = -1;
    std::string temporary;
  };

  // what names the kind of file in messages ("PDF file", "PNG file").
  // temporaryTemplate: the mkstemp template (ending in XXXXXX, in the path's
  // folder) of a temporary name; empty for path.XXXXXX. Throws
  // BillprintError when the file cannot be written at that path.
  OutputFile(std::string path, std::string what, std::string temporaryTemplate = {});
  ~OutputFile();  // not committed: the temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of data; false (and the error kept) when it cannot.
  bool Write(const char* data, std::size_t size);
  bool Failed() const { return error_ != 0; }
  // Throws (as Fail) when a write has failed: a long document stops at once.
  void CheckWrites();
  // Ends the writing: throws BillprintError on any earlier write error or
  // when the bytes cannot be put on disk (the temporary file is removed).
  void Complete();
  // Completes the file if not yet done and puts it in place (rename).
  void Commit();
  // Ends the writing as Complete does, but leaves the bytes on their way to
  // the disk (started, not waited for) and gives the file up to another
  // owner, which completes and commits it (Adopt): this object closes and
  // removes nothing any more. Throws as Fail on an earlier write error, and
  // for a device or FIFO, which only its writer can write.
  Handed HandOver();
  // Takes over a file handed over for path (its descriptor is owned from
  // now on); Complete and Commit then put it on disk and in place.
  static std::unique_ptr<OutputFile> Adopt(Handed file, std::string path, std::string what,
                                           std::string temporaryTemplate = {});

  // Throws BillprintError "Cannot write <what> <path>: <reason>" after
  // dropping the temporary file.
  [[noreturn]] void Fail(const std::string& reason);
  [[noreturn]] void Fail(const Message& reason);  // a reason by its id

  // Closes and removes what was written, uncommitted; later writes fail.
  // Never throws.
  void Drop() noexcept;

  const std::string& Path() const { return path_; }

 private:
  OutputFile() = default;
  void LinkIntoPlace();

  std::string path_;
  std::string what_;
  std::string temporaryTemplate_;
  bool unnamed_ = false;   // an O_TMPFILE file, named by Commit
  std::string temporary_;  // the named temporary file, if any
  int temporarySlot_ = -1;
  int fd_ = -1;
  int error_ = 0;  // the first write error (errno)
  bool completed_ = false;
};

}  // namespace billprint
