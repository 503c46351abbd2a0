// SPDX-License-Identifier: Apache-2.0
#pragma once
// The options of billprint-render --pdf and billprint-batch that choose the
// form of the PDF files: password-protected (--password-field N or
// --passwords FILE, with --owner-password-file FILE) or archival (--pdfa);
// tagged unless --untagged.
// A password is never an argument: it comes from the job or from a file.
#include <string>

#include "job/program_options.h"

namespace billprint {

struct PdfFormOptions {
  int passwordField = 0;            // --password-field N: the header field holding the password
  std::string passwordsPath;        // --passwords FILE: fund account <TAB> password lines
  std::string ownerPasswordPath;    // --owner-password-file FILE
  bool pdfa = false;                // --pdfa: PDF/A-2a (PDF/A-2u with --untagged)
  bool untagged = false;            // --untagged: no structure tree
  std::string signKeyPath;          // --sign-key FILE: PKCS #12 of the signing key and certificates
  std::string signKeyPasswordPath;  // --sign-key-password-file FILE
  std::string sealImagePath;        // --seal-image FILE.png
  bool sealAt = false;              // --seal-at X,Y,WIDTH (millimetres) given
  double sealX = 0, sealY = 0, sealWidth = 0;
  bool sealOnEveryPage = false;  // --seal-pages all (default first)
  std::string timestampUrl;      // --timestamp-url URL: the signatures' time-stamp authority
  long timestampTimeout = 30;    // --timestamp-timeout SECONDS
  bool timestampTimeoutGiven = false;
  bool Encrypts() const { return passwordField > 0 || !passwordsPath.empty(); }
};

// Takes the argument when it is one of these options (flags --pdfa and
// --untagged; valued
// --password-field, --passwords, --owner-password-file, --sign-key,
// --sign-key-password-file, --seal-image, --seal-at, --seal-pages,
// --timestamp-url, --timestamp-timeout); false otherwise.
// Throws UsageError for a bad value.
bool TakePdfFormOption(const CommandArgument& argument, PdfFormOptions& options);

// The options together: --pdfa with a password option, both password
// sources, an owner password without a user password, or a time stamp
// without a signing key throw UsageError.
void CheckPdfFormOptions(const PdfFormOptions& options);

// The usage text's lines for these options, a literal both programs' usage
// texts take in.
#define BILLPRINT_PDF_FORM_USAGE                                                      \
  "  --password-field N  encrypt the PDF (AES-256); the password is header field N\n" \
  "                  of the job\n"                                                    \
  "  --passwords FILE  encrypt the PDF; the password is the job's fund account's\n"   \
  "                  in FILE (account TAB password, UTF-8, owner-only file)\n"        \
  "  --owner-password-file FILE  the owner password (FILE's first line); default:\n"  \
  "                  a random one per document\n"                                     \
  "  --untagged      leave out the PDF's structure (headings, paragraphs, tables\n"   \
  "                  for screen readers and reflow) and its tags\n"                   \
  "  --pdfa          write archival PDF/A-2a (PDF/A-2u when untagged; never with a\n" \
  "                  password)\n"                                                     \
  "  --sign-key FILE sign every PDF (PAdES, a certification signature) with the\n"    \
  "                  key and certificates of the PKCS #12 FILE (owner-only file)\n"   \
  "  --sign-key-password-file FILE  the signing key's password (FILE's first line)\n" \
  "  --timestamp-url URL  time-stamp each signature (RFC 3161) at the http:// or\n"   \
  "                  https:// time-stamp authority URL; a statement without its\n"    \
  "                  stamp fails\n"                                                   \
  "  --timestamp-timeout S  the most seconds one time stamp may take (default 30)\n"  \
  "  --seal-image FILE.png  draw the company's seal under the text where the\n"       \
  "                  layout places it (alone it is a picture, not a signature)\n"     \
  "  --seal-at X,Y,WIDTH  the seal's place instead: millimetres from the page's\n"    \
  "                  top-left corner, and its width\n"                                \
  "  --seal-pages first|all  the pages that show the seal (default first)\n"

}  // namespace billprint
