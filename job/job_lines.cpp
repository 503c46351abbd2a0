// SPDX-License-Identifier: Apache-2.0
#include "job/job_lines.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/billprint_error.h"
#include "job/file_name_text.h"
#include "statement/gbk_text.h"

namespace billprint {

namespace {

// Closes a file descriptor when the reading is done, also on an error.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void ThrowCannotOpen(const std::string& path, Message reason) {
  throw FileOpenError(Message(MessageId::CannotOpenFile, {FileNameText(path)}), std::move(reason));
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
  ThrowCannotOpen(path, SystemReason(error));
}

[[noreturn]] void ThrowCapacity() { throw BillprintError(MessageId::TextExceedsMemoCapacity); }

// Reads the whole file, never holding more than the capacity plus one byte.
std::string ReadWhole(const std::string& path, JobFileIdentity* read) {
  if (path.empty()) ThrowCannotOpen(path, MessageId::NoFileName);
  // Non-blocking, so that a FIFO without a writer cannot hold the job run up.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) ThrowCannotOpen(path, errno);

  struct stat info {};
  // Only a regular file is a job file: a directory, a FIFO or a device is not.
  if (::fstat(file.get(), &info) != 0) ThrowCannotOpen(path, errno);
  if (S_ISDIR(info.st_mode)) ThrowCannotOpen(path, EISDIR);
  if (!S_ISREG(info.st_mode)) ThrowCannotOpen(path, MessageId::NotARegularFile);
  if (read != nullptr) *read = JobFileIdentity{info.st_dev, info.st_ino};
  if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > JobLines::kCapacityBytes)
    ThrowCapacity();

  std::string bytes;
  // A regular file is read in one go at its size; pipes and devices in steps.
  std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
  bytes.resize(expected + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > JobLines::kCapacityBytes) ThrowCapacity();
      bytes.resize(std::min(JobLines::kCapacityBytes + 1, bytes.size() * 2 + 65536));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(path, errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (used > JobLines::kCapacityBytes) ThrowCapacity();
  bytes.resize(used);
  return bytes;
}

}  // namespace

JobLines JobLines::LoadFile(const std::string& path, JobFileIdentity* read) {
  return FromText(ReadWhole(path, read));
}

JobLines JobLines::FromText(std::string bytes) {
  if (bytes.size() > kCapacityBytes) ThrowCapacity();
  if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size()))
    bytes.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));

  // Compacts the text in place: each line cut to its first kMaxLineBytes bytes
  // (never half a double-byte character) and ended by a single LF, whatever
  // line end (CR LF, LF, CR) it had. The write position never passes the read one.
  JobLines lines;
  const std::size_t size = bytes.size();
  std::size_t read = 0;
  std::size_t write = 0;
  while (read < size) {
    // The line ends at its first LF or CR, whichever comes first.
    const char* const text = bytes.data();
    const void* lf = std::memchr(text + read, '\n', size - read);
    std::size_t end =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : size;
    if (const void* cr = std::memchr(text + read, '\r', end - read))
      end = static_cast<std::size_t>(static_cast<const char*>(cr) - text);
    // Where the next line starts; found before the line end may be overwritten.
    std::size_t next = end + 1;
    if (end < size && bytes[end] == '\r' && next < size && bytes[next] == '\n') ++next;
    const std::size_t kept =
        CutGbk(std::string_view(bytes).substr(read, end - read), kMaxLineBytes).size();
    lines.starts_.push_back(static_cast<std::uint32_t>(write));
    if (write != read) std::memmove(bytes.data() + write, bytes.data() + read, kept);
    write += kept;
    // A line end or a cut byte lay here, except after a last line without a line end.
    if (write < bytes.size())
      bytes[write] = '\n';
    else
      bytes.push_back('\n');
    ++write;
    read = next;
  }
  lines.starts_.push_back(static_cast<std::uint32_t>(write));
  bytes.resize(write);
  // Copying the text to a smaller buffer would hold it twice for a moment;
  // worth it only when much was cut.
  if (bytes.capacity() - bytes.size() > bytes.size() / 8) bytes.shrink_to_fit();
  lines.text_ = std::move(bytes);
  return lines;
}

int JobLines::LineCount() const {
  return starts_.empty() ? 0 : static_cast<int>(starts_.size() - 1);
}

std::string_view JobLines::Line(int index) const {
  if (index < released_ || index >= LineCount()) return {};
  const std::size_t i = static_cast<std::size_t>(index);
  return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i] - 1);
}

void JobLines::LinesReadBefore(int index) const {
  if (!releaseReadLines_ || index <= released_) return;
  released_ = std::min(index, LineCount());
  // Whole pages only, and in steps of 1 MB: fewer calls, and the buffer's
  // first page (the allocator's bookkeeping sits just before it) stays.
  constexpr std::size_t kStep = std::size_t{1} << 20;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<std::uintptr_t>(text_.data());
  const std::uintptr_t first = (base + page - 1) / page * page;
  const std::uintptr_t end = (base + starts_[static_cast<std::size_t>(released_)]) / page * page;
  if (end <= first || end - first < releasedBytes_ + kStep) return;
  // The pages read as zeros afterwards; the lines on them read empty.
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
  releasedBytes_ = end - first;
}

}  // namespace billprint
