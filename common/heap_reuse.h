// SPDX-License-Identifier: Apache-2.0
#pragma once
// The heap of a process that lays out one statement after another (the
// launcher, billprint-render, the workers of billprint-batch). Memory freed at
// the end of a statement stays with the process, so the next statement finds
// its pages resident instead of faulting every one in again; only a statement
// far larger than the rest gives its memory back.
#include <cstddef>

namespace billprint {

// How far a statement may grow the heap before its memory goes back to the
// system after it.
inline constexpr std::size_t kHeapKeptBytes = std::size_t{64} << 20;

// Sets glibc's thresholds for such a process: the top of the heap is given
// back only when 256 MB of it are free, grown 64 MB at a time, and blocks
// under 256 MB come from the heap rather than from mappings of their own
// (which would go back, and fault in again, with every block). Call once, at
// the start, before the first statement.
void KeepHeapForReuse();

// After a statement: when the heap has grown past bound bytes (beyond the
// room it is grown by at a time), its free memory goes back to the system
// (malloc_trim); otherwise nothing happens. True when it was trimmed.
bool TrimHeapGrownPast(std::size_t bound = kHeapKeptBytes);

}  // namespace billprint
