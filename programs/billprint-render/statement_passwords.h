// SPDX-License-Identifier: Apache-2.0
#pragma once
// The passwords of a run's statements (billprint-render, billprint-batch):
// each job's user password from one of its header fields or from a
// passwords file (fund account <TAB> password, UTF-8) read once before any
// job, and the owner password from a file. Files holding passwords must be
// readable by their owner only. A process that holds passwords writes no
// core file.
#include <string>
#include <unordered_map>

#include "common/secret_text.h"
#include "job/render_job.h"
#include "output/pdf/pdf_page_writer.h"
#include "programs/billprint-render/pdf_form_options.h"

namespace billprint {

// The header field that holds the fund account.
inline constexpr int kFundAccountField = 10;

class StatementPasswords {
 public:
  // Reads the files the options name. Throws UsageError for a file that
  // cannot be read, that group or others may read, or a line without a TAB
  // (its number is told, never its text).
  explicit StatementPasswords(const PdfFormOptions& options);

  bool Encrypts() const { return encrypts_; }
  // The form of one job's PDF, with its passwords when the run encrypts.
  // Throws BillprintError "no password for fund account X" when the job's
  // password is empty or missing. Read before the job runs.
  PdfForm FormFor(const RenderJob& job) const;

 private:
  bool encrypts_ = false;
  bool archival_ = false;
  int passwordField_ = 0;
  std::unordered_map<std::string, SecretText> byAccount_;  // fund account (UTF-8)
  SecretText owner_;                                       // empty: a random one per document
};

}  // namespace billprint
