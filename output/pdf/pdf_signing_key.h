// SPDX-License-Identifier: Apache-2.0
#pragma once
// The key that signs a run's documents, with its certificate and chain,
// taken from a PKCS #12 file's bytes once before any document is written,
// and the detached CMS signature (CAdES, PAdES baseline B-B) it makes of a
// document's digest: SHA-256, the signed attributes content-type,
// message-digest and signing-certificate-v2, no signing time (a PAdES
// signature's time is the signature dictionary's /M). RSA keys of 2048 bits
// and more, and ECDSA keys on P-256.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace billprint {

class PdfSigningKey {
 public:
  // Throws BillprintError with a message for the signer to act on: a wrong
  // password, a file that is no PKCS #12, one without a private key or
  // certificate, a key of another kind or size, a certificate that has
  // expired or is not yet valid, a key that is not the certificate's.
  // source names the file in messages.
  PdfSigningKey(std::string_view pkcs12, std::string_view password, const std::string& source);
  ~PdfSigningKey();
  PdfSigningKey(const PdfSigningKey&) = delete;
  PdfSigningKey& operator=(const PdfSigningKey&) = delete;

  // The signing certificate's SHA-256 fingerprint, lowercase hexadecimal.
  const std::string& Fingerprint() const { return fingerprint_; }
  // The most bytes a signature (SignDigest's result) takes.
  std::size_t SignatureRoom() const { return room_; }
  // The DER of a CMS SignedData (ContentInfo) signing a detached content
  // whose SHA-256 digest is given. Throws BillprintError.
  std::string SignDigest(std::string_view digest) const;
  // Given the SignerInfo's signature value, an RFC 3161 time-stamp token
  // (DER) over it, or a BillprintError.
  using Stamp = std::function<std::string(std::string_view signatureValue)>;
  // The same with the signature time-stamped (PAdES baseline B-T): stamp's
  // token as the unsigned attribute signature-time-stamp-token.
  std::string SignDigest(std::string_view digest, const Stamp& stamp) const;

 private:
  struct Material;
  std::unique_ptr<Material> material_;
  std::string fingerprint_;
  std::size_t room_ = 0;
};

}  // namespace billprint
