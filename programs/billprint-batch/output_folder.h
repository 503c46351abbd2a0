// SPDX-License-Identifier: Apache-2.0
#pragma once
// The output folder of a run: which PDFs are already complete, leftovers of a
// stopped run, and PDF names claimed twice in one run.
#include <cstdint>
#include <string>
#include <vector>

namespace billprint {

// What stands under a PDF's name. Complete: a regular file (or a link to
// one) that starts as a PDF and ends with the end-of-file mark; the run only
// ever renames a finished file into place, so such a file is complete. An
// incomplete one is rendered again. Something that is no regular file (a
// FIFO, a folder, a device, a socket) is never opened, so never waited on.
struct PdfAtName {
  enum State { kMissing, kComplete, kIncomplete, kNotAFile } state = kMissing;
  std::string what;  // kNotAFile: "a FIFO", "a folder", ...
};
PdfAtName InspectPdf(const std::string& path);

bool IsCompletePdf(const std::string& path);

// The pages of a complete PDF as this program writes it, plain or encrypted:
// the /Count of the page tree the catalog names, found through the
// cross-reference table in a few small reads, or through the
// cross-reference stream a tagged one ends with. -1 when the file is not
// one it can read so (another program's).
int PdfPageCount(const std::string& path);

// What a complete PDF as this program writes it says of itself, read as
// PdfPageCount reads: its pages (-1: not known) and the SHA-256 of the job
// it was made from (/BillprintJobSHA256 in its document information, a name
// and so readable in an encrypted document too; empty when it records none,
// as a PDF of an earlier version).
struct PdfFacts {
  int pages = -1;
  std::string jobSha256;
};
PdfFacts ReadPdfFacts(const std::string& path);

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
