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

class FontFilePages {
 public:
  // Reads between two releases: at most this many 64 KB windows resident.
  static constexpr int kReadsPerRelease = 4;

  // Finds the process's font file mappings; called after a font was opened.
  void Rescan();
  // Counts one read from a font file (a glyph, an advance, an outline) and
  // releases the pages every kReadsPerRelease reads.
  void Read();
  // Unmaps the resident pages of the font files found. Never throws.
  void Release();

 private:
  struct Range {
    std::uintptr_t start;
    std::size_t length;
  };
  std::vector<Range> ranges_;
  int unreleasedReads_ = 0;
};

}  // namespace billprint
