#pragma once
// An output file that is either whole or an error.
//
// A new file, or a regular file already at the path, is written to a
// temporary file beside it and renamed into place only when every byte is
// written and on disk: a failed write never leaves a half-written file, and
// the file that was there stays until the new one is complete. An existing
// character device or FIFO (a terminal, /dev/null, a pipe to a reader) is
// written directly and never replaced. A symbolic link is refused, never
// written through; so is a folder or any other kind of file.
//
// Every write is checked: a short write or a write error (a full disk, a
// file-size limit) is kept and makes Commit fail, whatever the writer (Qt's
// PDF engine ignores the results of its writes) did after it.
#include <cstddef>
#include <memory>
#include <string>

class QIODevice;

namespace billprint {

class OutputFile {
 public:
  // what names the kind of file in messages ("PDF file", "PNG file").
  // Throws BillprintError when the file cannot be written at that path.
  OutputFile(std::string path, std::string what);
  ~OutputFile();  // not committed: the temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // A write-only device over Write, for Qt's writers.
  QIODevice& Device();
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
  // Throws BillprintError "Cannot write <what> <path>: <reason>" after
  // dropping the temporary file.
  [[noreturn]] void Fail(const std::string& reason);

  // Closes and removes what was written, uncommitted; later writes fail.
  // Never throws.
  void Drop() noexcept;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string what_;
  std::string temporary_;  // empty when the path is written directly
  int temporarySlot_ = -1;
  int fd_ = -1;
  int error_ = 0;  // the first write error (errno)
  bool completed_ = false;
  std::unique_ptr<QIODevice> device_;
};

// Ensures a QGuiApplication exists (fonts and painting need one); throws
// BillprintError naming the operation otherwise.
void RequireGuiApplication(const char* operation);

}  // namespace billprint
