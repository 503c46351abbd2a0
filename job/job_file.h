// SPDX-License-Identifier: Apache-2.0
#pragma once
// Removing the job file once the job is done (or the launcher is closed), but
// only the file that was read: a path that by then names another file (a job
// written anew under the same name, a different file at the untrimmed path)
// or no regular file at all is left alone.
#include <sys/types.h>

#include <string>

namespace billprint {

// Which file the job run read: its device and inode.
struct JobFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

enum class JobFileDeletion {
  Deleted,
  NoFile,       // nothing at the path: nothing to do
  AnotherFile,  // the path names a file other than the one read: left alone
  NotDeleted,   // the file read is there but could not be removed
};

// Deletes the file at path if it is still the regular file that was read;
// a failed deletion is not an error.
JobFileDeletion DeleteJobFileIfSame(const std::string& path, const JobFileIdentity& read);

}  // namespace billprint
