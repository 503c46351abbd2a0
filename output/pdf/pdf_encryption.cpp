// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_encryption.h"

#include <sys/random.h>

#include <exception>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

#include "common/billprint_error.h"
#include "output/pdf/pdf_password.h"

namespace billprint {
namespace {

// The owner password of a document whose owner is nobody: 32 random bytes
// (256 bits) in 43 characters of base64url. The revision-6 key derivation
// hashes the password 64 times over in each of its rounds, so a short
// spelling of the same randomness costs less.
SecretText RandomOwnerPassword() {
  unsigned char bytes[33] = {};  // the last stays zero: 11 groups of 3
  std::size_t got = 0;
  while (got < 32) {
    const ssize_t n = getrandom(bytes + got, 32 - got, 0);
    if (n <= 0) throw BillprintError("Cannot encrypt the PDF document: no random numbers");
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  char text[44];
  for (std::size_t group = 0; group < 11; ++group) {
    const unsigned value = static_cast<unsigned>(bytes[3 * group]) << 16 |
                           static_cast<unsigned>(bytes[3 * group + 1]) << 8 | bytes[3 * group + 2];
    for (std::size_t i = 0; i < 4; ++i) text[4 * group + i] = kDigits[(value >> (18 - 6 * i)) & 63];
  }
  SecretText password(std::string_view(text, 43));  // 256 bits and two of the zero pad
  explicit_bzero(bytes, sizeof bytes);
  explicit_bzero(text, sizeof text);
  return password;
}

// libqpdf's output, which comes token by token, handed on to the caller's
// sink in blocks (a write to a file for each token costs more than the
// encryption of the streams).
class SinkPipeline : public Pipeline {
 public:
  static constexpr std::size_t kBlock = 64 * 1024;
  explicit SinkPipeline(const std::function<void(std::string_view)>& sink)
      : Pipeline("billprint sink", nullptr), sink_(sink) {
    block_.reserve(kBlock);
  }
  void write(unsigned char const* data, size_t length) override {
    block_.append(reinterpret_cast<const char*>(data), length);
    if (block_.size() >= kBlock) Flush();
  }
  void finish() override { Flush(); }

 private:
  void Flush() {
    if (block_.empty()) return;
    sink_(block_);
    block_.clear();
  }
  const std::function<void(std::string_view)>& sink_;
  std::string block_;
};

}  // namespace

void WriteEncryptedPdf(std::string_view plainPdf, const PdfPasswords& passwords,
                       const std::function<void(std::string_view bytes)>& sink) {
  if (passwords.user.Empty()) throw BillprintError("Cannot encrypt the PDF document: no password");
  // Readers use the first 127 bytes: a longer password would make a
  // document nobody can open.
  if (passwords.user.View().size() > kMaxPdfPasswordBytes ||
      passwords.owner.View().size() > kMaxPdfPasswordBytes) {
    throw BillprintError("Cannot encrypt the PDF document: a password is longer than 127 bytes");
  }
  const SecretText owner = passwords.owner.Empty() ? RandomOwnerPassword() : passwords.owner;
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("statement", plainPdf.data(), plainPdf.size());
    QPDFWriter writer(document);
    SinkPipeline output(sink);
    writer.setOutputPipeline(&output);
    // The streams are compressed already: carried over byte for byte,
    // then encrypted.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setR6EncryptionParameters(passwords.user.CString(), owner.CString(),
                                     /*allow_accessibility=*/true, /*allow_extract=*/true,
                                     /*allow_assemble=*/false, /*allow_annotate_and_form=*/false,
                                     /*allow_form_filling=*/false, /*allow_modify_other=*/false,
                                     qpdf_r3p_full, /*encrypt_metadata_aes=*/true);
    writer.write();
  } catch (const BillprintError&) {
    throw;  // the sink's own failure (a full disk), said of the file
  } catch (const std::exception& error) {
    // libqpdf's messages name the document and the place, never a password.
    throw BillprintError(std::string("Cannot encrypt the PDF document: ") + error.what());
  }
}

}  // namespace billprint
