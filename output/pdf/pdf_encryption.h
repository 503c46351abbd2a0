// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document encrypted as it is written, with AES-256 (the standard security
// handler's revision 6): every string and stream is encrypted on its way into
// the file, so the file never holds a byte of the document in the clear and
// no second pass is needed. The user password opens it; printing is allowed,
// changing it is not (no edits, annotations, form filling or page assembly);
// its text may be read and copied. The owner password lifts those
// restrictions; without one the owner entries are random, so that no
// password lifts them.
#include <memory>
#include <string>
#include <string_view>

#include "common/secret_text.h"

namespace billprint {

struct PdfPasswords {
  SecretText user;   // UTF-8 prepared (PreparePdfPassword); never empty
  SecretText owner;  // the same; empty: nobody's
};

class PdfEncryption {
 public:
  // Draws the document's file key and derives the encryption dictionary's
  // entries from the passwords, which are not kept. Throws BillprintError
  // (never naming a password), also for a password over 127 bytes.
  explicit PdfEncryption(const PdfPasswords& passwords);
  ~PdfEncryption();  // the file key is overwritten
  PdfEncryption(const PdfEncryption&) = delete;
  PdfEncryption& operator=(const PdfEncryption&) = delete;

  // The encryption dictionary (the one object written in the clear).
  const std::string& Dictionary() const { return dictionary_; }
  // The catalog's entries a reader of a revision-6 document before PDF 2.0
  // looks for: Adobe's extension level 8 of PDF 1.7.
  static std::string_view CatalogEntries();

  // The size of size bytes once encrypted: a 16-byte IV, then the data
  // padded to whole blocks of 16 (always at least one byte of padding).
  static std::size_t EncryptedSize(std::size_t size) { return 16 + (size / 16 + 1) * 16; }
  // Appends data encrypted (a stream's bytes or a string's): a random IV,
  // then AES-256-CBC under the file key with PKCS #7 padding.
  void Append(std::string_view data, std::string& out);
  // Appends an object's body with each string in it, literal or
  // hexadecimal, encrypted and written as a hexadecimal string; the rest
  // as it is. The body is the writer's own syntax: no comments, no streams.
  void AppendBody(std::string_view body, std::string& out);

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  std::string dictionary_;
  std::string scratch_;  // a string's bytes in the clear, overwritten after each
};

}  // namespace billprint
