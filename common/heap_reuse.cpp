// SPDX-License-Identifier: Apache-2.0
#include "common/heap_reuse.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdint>

namespace billprint {
namespace {

constexpr int kTrimThreshold = 256 << 20;
constexpr int kTopPad = 64 << 20;
constexpr int kMmapThreshold = 256 << 20;

// The program break when the thresholds were set: the heap's extent is
// measured from it (a call of sbrk(0) reads it and costs next to nothing).
std::uintptr_t g_heapStart = 0;

std::uintptr_t ProgramBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace

void KeepHeapForReuse() {
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_TOP_PAD, kTopPad);
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  g_heapStart = ProgramBreak();
}

bool TrimHeapGrownPast(std::size_t bound) {
  const std::uintptr_t end = ProgramBreak();
  // Each growth of the heap asks for the top pad besides what it needs: the
  // pad is room, not memory the statement touched.
  if (g_heapStart == 0 || end <= g_heapStart || end - g_heapStart <= bound + kTopPad) return false;
  malloc_trim(0);
  return true;
}

}  // namespace billprint
