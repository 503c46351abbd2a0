// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "job/job_names.h"

namespace billprint {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something that is not a regular file";
}

// The PDF's first and last bytes: "%PDF-" at the start and the end-of-file
// mark in the last bytes, followed at most by a line end.
bool HasPdfEnds(int fd, off_t size) {
  if (size <= 16) return false;
  char tail[32];
  const off_t tailSize = size < 32 ? size : 32;
  const ssize_t got = pread(fd, tail, static_cast<std::size_t>(tailSize), size - tailSize);
  char head[5];
  return got == tailSize && pread(fd, head, 5, 0) == 5 && std::memcmp(head, "%PDF-", 5) == 0 &&
         std::string_view(tail, static_cast<std::size_t>(got)).find("%%EOF") !=
             std::string_view::npos;
}

}  // namespace

PdfAtName InspectPdf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};  // missing, or a link to nothing
  if (!S_ISREG(info.st_mode)) return {PdfAtName::kNotAFile, KindOf(info.st_mode)};
  // Without blocking should the name have become a FIFO since.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {PdfAtName::kIncomplete, {}};
  PdfAtName found{PdfAtName::kIncomplete, {}};
  if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    found = {PdfAtName::kNotAFile, KindOf(info.st_mode)};
  } else if (S_ISREG(info.st_mode) && HasPdfEnds(fd, info.st_size)) {
    found.state = PdfAtName::kComplete;
  }
  close(fd);
  return found;
}

bool IsCompletePdf(const std::string& path) {
  return InspectPdf(path).state == PdfAtName::kComplete;
}

int RemoveLeftoverParts(const std::string& outDir, int shardIndex, int shardCount) {
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(outDir, error), end; !error && it != end;
       it.increment(error)) {
    const std::optional<std::uint64_t> stemHash =
        StemHashOfPartFile(it->path().filename().string());
    if (!stemHash) continue;
    if (shardCount > 1 &&
        static_cast<int>(*stemHash % static_cast<std::uint64_t>(shardCount)) != shardIndex) {
      continue;
    }
    std::error_code ignored;
    if (it->is_regular_file(ignored) && std::filesystem::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

bool ClaimedNames::Claim(const std::string& name) {
  std::uint64_t hash = StableHash(name);
  if (hash == 0) hash = 1;  // 0 marks an empty slot
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  std::size_t i = hash & (slots_.size() - 1);
  while (slots_[i] != 0) {
    if (slots_[i] == hash) return false;
    i = (i + 1) & (slots_.size() - 1);
  }
  slots_[i] = hash;
  ++used_;
  return true;
}

void ClaimedNames::Grow() {
  std::vector<std::uint64_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  for (const std::uint64_t hash : old) {
    if (hash == 0) continue;
    std::size_t i = hash & (slots_.size() - 1);
    while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = hash;
  }
}

}  // namespace billprint
