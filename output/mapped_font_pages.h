// SPDX-License-Identifier: Apache-2.0
#pragma once
// The font engine maps font files into memory, and each glyph it reads maps
// the 64 KB of the file around it: a statement that reads a few hundred
// glyphs spread over a 20 MB CJK font would keep about 7 MB of the file
// resident for the whole run, although what was read (glyphs, advances,
// outlines) lives on in the fonts' own caches. FontFilePages lets those
// pages go again as the reads happen; the files stay mapped, and a later
// read maps its page again from the system's file cache.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace billprint {

//
// Each release costs page faults when the fonts next read (about 30 ms over
// a two-page statement's few hundred first reads), so it is worth it only
// where the font pages would come on top of much other memory: a caller
// turns it on for long jobs.
class FontFilePages {
 public:
  // Reads between two releases: at most this many 64 KB windows resident.
  static constexpr int kReadsPerRelease = 4;

  // Off at first: nothing is released. Turning it on releases at once.
  void SetActive(bool active);
  bool Active() const { return active_; }
  // Finds the process's font file mappings afresh (a font may have opened a
  // file since) and unmaps their resident pages. Never throws.
  void ReleaseNow();
  // Counts one read from a font file (a glyph, an advance, an outline) and,
  // when active, releases the pages every kReadsPerRelease reads.
  void Read();

 private:
  void Rescan();
  void Release();  // the mappings found last

  struct Range {
    std::uintptr_t start;
    std::size_t length;
  };
  std::vector<Range> ranges_;
  bool active_ = false;
  int unreleasedReads_ = 0;
};

}  // namespace billprint
