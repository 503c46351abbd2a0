// SPDX-License-Identifier: Apache-2.0
#include "output/files/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "common/billprint_error.h"
#include "common/termination.h"

namespace billprint {
namespace {

// The permissions a newly created file gets (mkstemp makes 0600).
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// An unnamed file (O_TMPFILE) is given its name through /proc/self/fd, which
// needs no privilege (AT_EMPTY_PATH would).
bool CanLinkUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// The errors of open(O_TMPFILE) from a kernel or file system without it.
bool LacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// Six letters and digits, as mkstemp puts in place of its XXXXXX.
void FillRandomLetters(std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto seed =
        static_cast<unsigned long>(::getpid()) ^
        static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(seed >> (i * 8));
  }
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    name[name.size() - sizeof bytes + i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
  }
}

// "Cannot write <what> <path>: <reason>"; a PDF file's by its id, for the
// preview saves copies as PDF files and its operators read the message in
// their language.
BillprintError CannotWrite(const std::string& what, const std::string& path, Message reason) {
  if (what == "PDF file") return BillprintError(MessageId::PdfFileNotWritten, {path, reason});
  return BillprintError("Cannot write " + what + " " + path + ": " + reason.English());
}

}  // namespace

OutputTarget InspectOutputPath(const std::string& path, const std::string& what) {
  const auto refuse = [&](Message reason) { throw CannotWrite(what, path, std::move(reason)); };
  if (path.empty()) refuse(MessageId::NoFileName);
  struct stat info {};
  OutputTarget target;
  target.exists = ::lstat(path.c_str(), &info) == 0;
  if (!target.exists && errno != ENOENT) refuse(SystemReason(errno));
  if (!target.exists) return target;
  if (S_ISLNK(info.st_mode)) {
    refuse(MessageId::IsASymbolicLink);
  }
  if (S_ISDIR(info.st_mode)) refuse(MessageId::IsAFolder);
  target.stream = S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
  if (!target.stream && !S_ISREG(info.st_mode)) {
    refuse(Message("it is neither a regular file nor a character device nor a FIFO"));
  }
  target.mode = static_cast<mode_t>(info.st_mode & 07777);
  return target;
}

OutputFile::OutputFile(std::string path, std::string what, std::string temporaryTemplate)
    : path_(std::move(path)),
      what_(std::move(what)),
      temporaryTemplate_(std::move(temporaryTemplate)) {
  const OutputTarget target = InspectOutputPath(path_, what_);
  if (target.stream) {
    // A device or a pipe takes the bytes as they come; it cannot be replaced.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) Fail(SystemReason(errno));
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0 || !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode))) {
      Fail(std::string("it changed while it was opened"));
    }
  } else {
    // A replaced file keeps its permissions; a new one gets the usual ones.
    const mode_t mode = target.exists ? target.mode : NewFileMode();
    // A file without a name, in the folder of the path: nothing is left to
    // remove when the program stops or crashes before Commit.
    fd_ = CanLinkUnnamedFiles() ? ::open(FolderOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                                         static_cast<mode_t>(0600))
                                : -1;
    if (fd_ >= 0) {
      unnamed_ = true;
    } else if (CanLinkUnnamedFiles() && !LacksUnnamedFiles(errno)) {
      Fail(SystemReason(errno));
    } else {
      // The file system cannot: a named temporary file beside the path.
      temporary_ = temporaryTemplate_.empty() ? path_ + ".XXXXXX" : temporaryTemplate_;
      fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
      if (fd_ < 0) {
        temporary_.clear();
        Fail(SystemReason(errno));
      }
      temporarySlot_ = RememberTemporaryFile(temporary_.c_str());
    }
    ::fchmod(fd_, mode);
  }
}

OutputFile::~OutputFile() { Drop(); }

bool OutputFile::Write(const char* data, std::size_t size) {
  if (error_ != 0 || fd_ < 0) {
    if (error_ == 0) error_ = EBADF;
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(fd_, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    if (written == 0) {
      error_ = EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

void OutputFile::CheckWrites() {
  if (error_ != 0) Fail(SystemReason(error_));
}

void OutputFile::Complete() {
  if (completed_) return;
  if (error_ != 0) Fail(SystemReason(error_));
  if (fd_ < 0) Fail(std::string("the file is already closed"));
  if (unnamed_ || !temporary_.empty()) {
    // The data must be on disk before the name points at it.
    if (::fdatasync(fd_) != 0) Fail(SystemReason(errno));
  }
  if (unnamed_) {
    // Kept open: Commit names the file through its descriptor.
    completed_ = true;
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(SystemReason(errno));
  completed_ = true;
}

OutputFile::Handed OutputFile::HandOver() {
  if (completed_) Fail(std::string("the file is already complete"));
  if (error_ != 0) Fail(SystemReason(error_));
  if (fd_ < 0) Fail(std::string("the file is already closed"));
  if (!unnamed_ && temporary_.empty()) Fail(std::string("only its writer can write it"));
  // Written back while the new owner waits for others: its sync then finds
  // the bytes on their way.
  ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  Handed handed{fd_, std::move(temporary_)};
  fd_ = -1;
  unnamed_ = false;
  temporary_.clear();
  ForgetTemporaryFile(temporarySlot_);
  temporarySlot_ = -1;
  return handed;
}

std::unique_ptr<OutputFile> OutputFile::Adopt(Handed file, std::string path, std::string what,
                                              std::string temporaryTemplate) {
  std::unique_ptr<OutputFile> adopted(new OutputFile);
  adopted->path_ = std::move(path);
  adopted->what_ = std::move(what);
  adopted->temporaryTemplate_ = std::move(temporaryTemplate);
  adopted->fd_ = file.fd;
  adopted->unnamed_ = file.temporary.empty();
  adopted->temporary_ = std::move(file.temporary);
  if (!adopted->temporary_.empty()) {
    adopted->temporarySlot_ = RememberTemporaryFile(adopted->temporary_.c_str());
  }
  return adopted;
}

void OutputFile::Commit() {
  Complete();
  if (unnamed_) {
    LinkIntoPlace();
    unnamed_ = false;
    ::close(fd_);  // on disk already (fsync)
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) Fail(SystemReason(errno));
    ForgetTemporaryFile(temporarySlot_);
    temporarySlot_ = -1;
    temporary_.clear();
  }
}

void OutputFile::LinkIntoPlace() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  if (errno != EEXIST) Fail(SystemReason(errno));
  // A file is there (the one replaced, or one made since): a link takes no
  // name that exists, so the file gets a name of its own beside it first and
  // is renamed over the old one in one step.
  std::string beside = temporaryTemplate_.empty() ? path_ + ".XXXXXX" : temporaryTemplate_;
  for (int attempt = 0;; ++attempt) {
    FillRandomLetters(beside);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
    if (errno != EEXIST || attempt >= 100) Fail(SystemReason(errno));
  }
  const int slot = RememberTemporaryFile(beside.c_str());
  const bool renamed = ::rename(beside.c_str(), path_.c_str()) == 0;
  const int error = errno;
  if (!renamed) ::unlink(beside.c_str());
  ForgetTemporaryFile(slot);
  if (!renamed) Fail(SystemReason(error));
}

void OutputFile::Drop() noexcept {
  if (fd_ >= 0) ::close(fd_);  // an unnamed file is gone with it
  fd_ = -1;
  unnamed_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetTemporaryFile(temporarySlot_);
  temporarySlot_ = -1;
  temporary_.clear();
}

void OutputFile::Fail(const std::string& reason) { Fail(Message(reason)); }

void OutputFile::Fail(const Message& reason) {
  Drop();
  throw CannotWrite(what_, path_, reason);
}

}  // namespace billprint
