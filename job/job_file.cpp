// SPDX-License-Identifier: Apache-2.0
#include "job/job_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace billprint {

JobFileDeletion DeleteJobFileIfSame(const std::string& path, const JobFileIdentity& read) {
  if (path.empty()) return JobFileDeletion::NoFile;
  struct stat info {};
  // Followed like the reading followed it: a link to the job file is the job file's name.
  if (::stat(path.c_str(), &info) != 0) {
    struct stat link {};
    // A dangling link is no file of ours either.
    return ::lstat(path.c_str(), &link) == 0 ? JobFileDeletion::AnotherFile
                                             : JobFileDeletion::NoFile;
  }
  if (!S_ISREG(info.st_mode) || info.st_dev != read.device || info.st_ino != read.inode) {
    return JobFileDeletion::AnotherFile;
  }
  return ::unlink(path.c_str()) == 0 ? JobFileDeletion::Deleted : JobFileDeletion::NotDeleted;
}

}  // namespace billprint
