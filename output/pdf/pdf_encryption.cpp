// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_encryption.h"

#include <sys/random.h>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// The owner password of a document whose owner is nobody: 32 random bytes
// as hexadecimal (256 bits, within the 127 bytes revision 6 reads).
SecretText RandomOwnerPassword() {
  unsigned char bytes[32] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) throw BillprintError("Cannot encrypt the PDF document: no random numbers");
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  char hex[2 * sizeof bytes];
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    hex[2 * i] = kHex[bytes[i] >> 4];
    hex[2 * i + 1] = kHex[bytes[i] & 0xF];
  }
  SecretText password(std::string_view(hex, sizeof hex));
  explicit_bzero(bytes, sizeof bytes);
  explicit_bzero(hex, sizeof hex);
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
