// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/open_file_limit.h"

#include <sys/resource.h>

#include <filesystem>
#include <system_error>

namespace billprint {
namespace {

// Descriptors the run opens besides the workers' pipes: the two ends of a
// worker being started, a job list, a folder being read, a PDF being looked
// at, the lock, with some to spare.
constexpr int kSpareDescriptors = 12;

// The descriptors open now (0, 1 and 2 when /proc cannot tell).
int OpenDescriptors() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  return error || count == 0 ? 3 : count - 1;  // the iterator's own
}

}  // namespace

int WorkersWithin(unsigned long limit, int open, int wanted) {
  const long room = (static_cast<long>(limit) - open - kSpareDescriptors) / 2;
  if (room < 1) return 1;
  return room < wanted ? static_cast<int>(room) : wanted;
}

WorkerRoom MakeRoomForWorkers(int wanted, std::size_t groupFiles) {
  WorkerRoom room;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    room.workers = wanted;
    room.groupFiles = groupFiles;
    return room;
  }
  room.startLimit = limit.rlim_cur;
  const int open = OpenDescriptors();
  const rlim_t needed = static_cast<rlim_t>(open + kSpareDescriptors + 2 * wanted) + groupFiles;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
    rlimit raised = limit;
    raised.rlim_cur =
        limit.rlim_max == RLIM_INFINITY || limit.rlim_max > needed ? needed : limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  room.limit = limit.rlim_cur;
  room.workers =
      limit.rlim_cur == RLIM_INFINITY ? wanted : WorkersWithin(limit.rlim_cur, open, wanted);
  room.groupFiles = groupFiles;
  if (limit.rlim_cur != RLIM_INFINITY) {
    const long left =
        static_cast<long>(limit.rlim_cur) - open - kSpareDescriptors - 2 * room.workers;
    if (left < static_cast<long>(groupFiles))
      room.groupFiles = left > 1 ? static_cast<std::size_t>(left) : 1;
  }
  return room;
}

}  // namespace billprint
