// SPDX-License-Identifier: Apache-2.0
#pragma once
// --index: the archive index of a run, one CSV row (RFC 4180, UTF-8, a header
// line first) for each statement whose PDF the run wrote, replaced or found
// complete: fund account, investor name, period start and end (GBK in the
// job, decoded), layout, the PDF's path relative to the output folder,
// pages, bytes and sha256. The file is written whole when the run ends (a
// stopped run's index holds the statements it finished), never half.
#include <string>
#include <string_view>

#include "programs/billprint-batch/batch_report.h"

namespace billprint {

class ArchiveIndex {
 public:
  explicit ArchiveIndex(std::string path);

  // Keeps a row for a printed, replaced or skipped statement; other
  // outcomes have none.
  void Add(const JobOutcome& outcome);
  // Writes the file (renamed into place); false, said on standard error,
  // when it cannot be.
  bool Write() const;

  // The CSV text of the index (header line and rows).
  const std::string& Text() const { return text_; }

 private:
  std::string path_;
  std::string text_;
};

// One CSV field as RFC 4180 writes it: quoted, quotes doubled, when it holds
// a comma, a quote, CR or LF.
void AppendCsvField(std::string& out, std::string_view field);

}  // namespace billprint
