// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "programs/billprint-batch/stop_signals.h"

namespace billprint {
namespace {

// Who holds the lock, as its holder wrote it: "pid on host".
std::string Holder(int fd) {
  char text[300];
  const ssize_t got = pread(fd, text, sizeof(text) - 1, 0);
  if (got <= 0) return {};
  std::string holder(text, static_cast<std::size_t>(got));
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0')) holder.pop_back();
  return holder;
}

void WriteHolder(int fd) {
  char host[256] = {};
  gethostname(host, sizeof(host) - 1);
  const std::string text = "process " + std::to_string(getpid()) + " on " + host + "\n";
  if (ftruncate(fd, 0) == 0 && pwrite(fd, text.data(), text.size(), 0) < 0) {
    // Only the waiting message of another run reads it.
  }
}

bool SameFile(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

RunLock::RunLock(const std::string& outDir, int shardIndex, int shardCount) {
  const std::string shard = std::to_string(shardIndex) + "/" + std::to_string(shardCount);
  path_ = outDir;
  if (!path_.empty() && path_.back() != '/') path_.push_back('/');
  path_ += ".billprint-batch." + std::to_string(shardIndex) + "-of-" + std::to_string(shardCount) +
           ".lock";
  what_ = (shardCount > 1 ? "of shard " + shard + " " : std::string()) + "on " + outDir;
}

RunLock::~RunLock() {
  if (fd_ < 0) return;
  // Removed while still held: a run that opened it meanwhile finds, once it
  // holds it, that the name is gone, and takes a new file (see Take).
  unlink(path_.c_str());
  close(fd_);
}

RunLock::Outcome RunLock::Take(std::string& problem) {
  bool told = false;
  for (;;) {
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      problem = "cannot create " + path_ + ": " + std::strerror(errno);
      return Outcome::kNotTaken;
    }
    // Tried again and again rather than waited on, so that a stop signal
    // is seen within a moment.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        problem = "cannot lock " + path_ + ": " + std::strerror(errno);
        close(fd);
        return Outcome::kNotTaken;
      }
      if (!told) {
        const std::string holder = Holder(fd);
        std::fprintf(stderr, "billprint-batch: waiting for the other run %s to end%s%s%s\n",
                     what_.c_str(), holder.empty() ? "" : " (", holder.c_str(),
                     holder.empty() ? "" : ")");
        told = true;
      }
      const timespec pause{0, 200'000'000};
      nanosleep(&pause, nullptr);
      if (StopRequested()) {
        close(fd);
        return Outcome::kStopped;
      }
    }
    if (SameFile(fd, path_)) {
      fd_ = fd;
      WriteHolder(fd_);
      return Outcome::kTaken;
    }
    close(fd);  // its holder removed it as it ended: take the file there now
  }
}

}  // namespace billprint
