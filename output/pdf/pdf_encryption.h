// SPDX-License-Identifier: Apache-2.0
#pragma once
// A finished PDF document written again, encrypted with AES-256 (the
// standard security handler's revision 6) by libqpdf: the user password
// opens it; printing is allowed, changing it is not (no edits, annotations,
// form filling or page assembly); its text may be read and copied. The owner
// password lifts those restrictions; without one a random password nobody
// knows is used, so the restrictions cannot be lifted.
#include <functional>
#include <string_view>

#include "common/secret_text.h"

namespace billprint {

struct PdfPasswords {
  SecretText user;   // UTF-8 prepared (PreparePdfPassword); never empty
  SecretText owner;  // the same; empty: a random one for this document
};

// Writes the encrypted document to sink in blocks. Streams are carried over
// as they are (already compressed), only encrypted. Throws BillprintError
// (never naming a password), also for a password over 127 bytes. libqpdf
// keeps copies of the plain objects and stream blocks while it works, which
// it frees without overwriting them.
void WriteEncryptedPdf(std::string_view plainPdf, const PdfPasswords& passwords,
                       const std::function<void(std::string_view bytes)>& sink);

}  // namespace billprint
