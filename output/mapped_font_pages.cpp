// SPDX-License-Identifier: Apache-2.0
#include "output/mapped_font_pages.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace billprint {
namespace {

bool IsFontFile(std::string_view path) {
  for (std::string_view extension : {".ttf", ".ttc", ".otf", ".otc", ".TTF", ".TTC", ".OTF"}) {
    if (path.size() > extension.size() && path.ends_with(extension)) return true;
  }
  return false;
}

}  // namespace

void FontFilePages::Rescan() {
  ranges_.clear();
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  // Without the map the list stays empty, and Release does nothing.
  if (maps == nullptr) return;
  char line[4096];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    int pathOffset = 0;
    // The skipped fields are offset, device and inode. %n is not counted in the result, so three
    // conversions suffice; pathOffset still 0 means the line ended too early. An unnamed mapping
    // yields an empty path, which IsFontFile rejects.
    if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &start, &end, permissions, &pathOffset) <
            3 ||
        pathOffset == 0) {
      continue;
    }
    std::string_view path(line + pathOffset);
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.remove_suffix(1);
    // Only private read-only mappings: they can never hold a written page,
    // so dropping their pages loses nothing.
    if (std::strcmp(permissions, "r--p") == 0 && IsFontFile(path) && end > start) {
      ranges_.push_back(Range{start, end - start});
    }
  }
  std::fclose(maps);
}

void FontFilePages::SetActive(bool active) {
  // Only the change from inactive to active rescans; repeating true costs nothing.
  if (active && !active_) ReleaseNow();
  active_ = active;
}

void FontFilePages::ReleaseNow() {
  Rescan();
  Release();
}

void FontFilePages::Read() {
  // Reads while inactive are not counted. This releases the ranges of the last scan, so a font
  // mapped since then waits for the next ReleaseNow.
  if (active_ && ++unreleasedReads_ >= kReadsPerRelease) Release();
}

void FontFilePages::Release() {
  unreleasedReads_ = 0;
  // The mappings stay valid: a later access reads the dropped pages from the file again.
  for (const Range& range : ranges_) {
    ::madvise(reinterpret_cast<void*>(range.start), range.length, MADV_DONTNEED);
  }
}

}  // namespace billprint
