// SPDX-License-Identifier: Apache-2.0
#pragma once
// What stands at a name that should be a regular file, as messages name it.
#include <sys/stat.h>

namespace billprint {

// "a FIFO", "a folder", "a socket", "a device", or "something that is not a
// regular file".
inline const char* FileKindName(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something that is not a regular file";
}

}  // namespace billprint
