#pragma once
// The output folder of a run: which PDFs are already complete, leftovers of a
// stopped run, and PDF names claimed twice in one run.
#include <cstdint>
#include <string>
#include <vector>

namespace billprint {

// A regular file (or a link to one) that ends with the PDF end-of-file mark.
// The run only ever renames a finished file into place, so such a file is
// complete; anything else is rendered again.
bool IsCompletePdf(const std::string& path);

// Removes the part files (named as PartPathFor names them, and only those)
// that a stopped run of this shard left in outDir. Returns how many were
// removed.
int RemoveLeftoverParts(const std::string& outDir, int shardIndex, int shardCount);

// The PDF names given out so far in this run, kept as 64-bit hashes (8 to 16
// bytes a job), so that two jobs writing one PDF are caught.
class ClaimedNames {
 public:
  // False when the name was claimed before.
  bool Claim(const std::string& name);

 private:
  void Grow();
  std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024, 0);
  std::size_t used_ = 0;
};

}  // namespace billprint
