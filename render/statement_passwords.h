// SPDX-License-Identifier: Apache-2.0
#pragma once
// The passwords of a run's statements (billprint-render, billprint-batch):
// each job's user password from one of its header fields or from a
// passwords file (fund account <TAB> password, UTF-8) read once before any
// job, and the owner password from a file. Files holding passwords must be
// regular files of the running user's that group and others have no rights
// to, and UTF-8. Passwords are prepared as revision-6 documents take them
// (SASLprep, at most 127 bytes: see pdf_password.h). A process that holds
// passwords writes no core file. The signing key (--sign-key) is read here
// too, once, before any job: a process holding it is not dumpable either;
// so is the time-stamp authority's client (--timestamp-url).
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/secret_text.h"
#include "job/render_job.h"
#include "output/pdf/pdf_page_writer.h"
#include "output/pdf/pdf_password.h"
#include "render/pdf_form_options.h"

namespace billprint {

// Said when --seal-image comes without --sign-key.
inline constexpr const char* kSealPictureOnlyNote =
    "note: --seal-image without --sign-key draws the seal's picture only; the "
    "statements are not signed";

// The header field that holds the fund account.
inline constexpr int kFundAccountField = 10;

class StatementPasswords {
 public:
  // Reads the files the options name. Throws UsageError for a file that
  // cannot be read, that is not a regular file of the running user's, that
  // group or others have rights to, a line that is not UTF-8 or has no TAB
  // (its number is told, never its text), or an owner password that cannot
  // be used.
  explicit StatementPasswords(const PdfFormOptions& options);

  bool Encrypts() const { return encrypts_; }
  bool Signs() const { return signingKey_ != nullptr; }
  // The signing certificate's SHA-256 fingerprint (hexadecimal; empty when
  // the run does not sign).
  std::string SigningFingerprint() const;
  // Whether the run's signatures are time-stamped (--timestamp-url).
  bool TimeStamps() const { return timestamp_ != nullptr; }
  // Whether the run draws the seal's picture (--seal-image).
  bool DrawsSeal() const { return seal_ != nullptr; }
  // The form of one job's PDF, with its passwords when the run encrypts.
  // Throws BillprintError "no password for fund account X" when the job's
  // password is empty or missing, "password for fund account X is longer
  // than 127 bytes" (or another fault of PasswordFaultText) when it cannot
  // be used. Read before the job runs.
  PdfForm FormFor(const RenderJob& job) const;

 private:
  void LoadSigningKey(const PdfFormOptions& options);

  bool encrypts_ = false;
  bool archival_ = false;
  bool tagged_ = true;
  int passwordField_ = 0;
  std::unordered_map<std::string, PreparedPassword> byAccount_;  // by fund account (UTF-8)
  SecretText owner_;                                             // empty: a random one per document
  std::shared_ptr<const PdfSigningKey> signingKey_;              // none: unsigned
  std::shared_ptr<const TimestampAuthority> timestamp_;          // none: no time stamp
  std::shared_ptr<const SealImage> seal_;                        // none: no seal drawn
  std::optional<SealPlace> sealAt_;                              // none: the layout's place
  bool sealOnEveryPage_ = false;
};

// The whole file, which must be a regular file of the running user's that
// group and others have no rights to (what names it in messages: "passwords
// file"). Throws UsageError.
SecretText ReadSecretFile(const std::string& path, const std::string& what);

}  // namespace billprint
