// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_signing_key.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "common/billprint_error.h"
#include "output/pdf/der_writer.h"
#include "output/pdf/sha256.h"

namespace billprint {
namespace {

// The object identifiers the signature names, DER-encoded.
constexpr std::string_view kOidData("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01", 11);
constexpr std::string_view kOidSignedData("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 11);
constexpr std::string_view kOidSha256("\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01", 11);
constexpr std::string_view kOidContentType("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x09\x03", 11);
constexpr std::string_view kOidMessageDigest("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x09\x04", 11);
constexpr std::string_view kOidSigningCertificateV2(
    "\x06\x0B\x2A\x86\x48\x86\xF7\x0D\x01\x09\x10\x02\x2F", 13);
constexpr std::string_view kOidSha256WithRsa("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x01\x0B", 11);
constexpr std::string_view kOidEcdsaWithSha256("\x06\x08\x2A\x86\x48\xCE\x3D\x04\x03\x02", 10);
constexpr std::string_view kOidSignatureTimeStampToken(
    "\x06\x0B\x2A\x86\x48\x86\xF7\x0D\x01\x09\x10\x02\x0E", 13);
// The length is given because the second byte is zero: built from the literal alone, the view
// would stop there and hold one byte.
constexpr std::string_view kDerNull("\x05\x00", 2);

// A deleter with the free function as template argument, so the unique_ptr carries no function
// pointer and cannot be built with the wrong one.
template <typename T, void (*Free)(T*)>
struct Freed {
  void operator()(T* value) const { Free(value); }
};
using Pkcs12Ptr = std::unique_ptr<PKCS12, Freed<PKCS12, PKCS12_free>>;
using BioPtr = std::unique_ptr<BIO, Freed<BIO, BIO_free_all>>;

// Frees the certificates as well as the stack that holds them. It is a function of one argument
// because Freed needs one as its template argument.
void FreeCertificates(STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); }

// An OpenSSL object's DER.
template <typename T>
std::string Der(const T* value, int (*encode)(const T*, unsigned char**)) {
  // Given a null pointer, the i2d functions allocate the buffer themselves. It then belongs to the
  // caller and goes back through OPENSSL_free, once its bytes are copied.
  unsigned char* bytes = nullptr;
  const int size = encode(value, &bytes);
  if (size <= 0) throw BillprintError("Cannot encode the signing certificate");
  std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  OPENSSL_free(bytes);
  return out;
}

std::string CertificateDer(const X509* certificate) { return Der<X509>(certificate, i2d_X509); }

// Serves only the messages about the validity period, so a date that cannot be read becomes words
// in the message rather than another error. ASN1_TIME_to_tm gives the time in GMT, hence the fixed
// "UTC".
std::string TimeText(const ASN1_TIME* time) {
  std::tm when{};
  if (ASN1_TIME_to_tm(time, &when) != 1) return "an unreadable date";
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &when);
  return text;
}

}  // namespace

// Owns the OpenSSL objects and the DER pieces that are the same for every document. When the
// constructor of PdfSigningKey throws halfway, this destructor still runs: the pointers not yet
// filled are null, which the three free functions accept.
struct PdfSigningKey::Material {
  ~Material() {
    EVP_PKEY_CTX_free(signing);
    EVP_PKEY_free(key);
    X509_free(certificate);
  }
  // The signing context set up once (the key taken into the provider's
  // form, SHA-256, PKCS #1 v1.5 for RSA): each signature signs the digest
  // of its signed attributes with it.
  EVP_PKEY_CTX* signing = nullptr;
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  std::string certificatesDer;       // the signing certificate, then its chain
  std::string issuerAndSerial;       // the content of IssuerAndSerialNumber
  std::string signingCertificateV2;  // the attribute, whole
  std::string signatureAlgorithm;    // an AlgorithmIdentifier
};

// Checks the file step by step, so that the message names the first thing wrong, then builds what
// does not depend on a document. SignDigest is left with the digest, the signature and the final
// assembly.
PdfSigningKey::PdfSigningKey(std::string_view pkcs12, std::string_view password,
                             const std::string& source)
    : material_(std::make_unique<Material>()) {
  const std::string what = "signing key " + source;
  // The BIO reads the caller's bytes in place, so they need to live only as long as this
  // constructor.
  BioPtr in(BIO_new_mem_buf(pkcs12.data(), static_cast<int>(pkcs12.size())));
  Pkcs12Ptr file(in ? d2i_PKCS12_bio(in.get(), nullptr) : nullptr);
  // OpenSSL's error queue belongs to the thread. Entries left behind could be taken by a later
  // caller for errors of its own.
  ERR_clear_error();
  if (!file) throw BillprintError(what + " is not a PKCS #12 file");
  // PKCS12_parse wants a NUL-terminated string, which a view does not promise. An empty password
  // can have been encoded as an empty string or as no password at all when the file was made, so
  // the check below tries both.
  const std::string pass(password);
  // A file without integrity check is taken as it is; one with a check
  // tells a wrong password before anything is decrypted.
  if (PKCS12_mac_present(file.get()) &&
      PKCS12_verify_mac(file.get(), pass.c_str(), static_cast<int>(pass.size())) != 1 &&
      !(pass.empty() && PKCS12_verify_mac(file.get(), nullptr, 0) == 1)) {
    ERR_clear_error();
    throw BillprintError(what + ": wrong password (see --sign-key-password-file)");
  }
  STACK_OF(X509)* chain = nullptr;
  const int parsed =
      PKCS12_parse(file.get(), pass.c_str(), &material_->key, &material_->certificate, &chain);
  // Takes ownership before the result is looked at, so that the throws below release the chain.
  // The raw pointer stays in use for reading, and is null when the file has no further
  // certificates.
  std::unique_ptr<STACK_OF(X509), Freed<STACK_OF(X509), FreeCertificates>> chainOwner(chain);
  ERR_clear_error();
  if (parsed != 1) throw BillprintError(what + ": cannot be read with this password");
  // PKCS12_parse can succeed on a file that lacks a key or a certificate and leaves the pointer
  // null, so success alone is not enough.
  if (material_->key == nullptr) throw BillprintError(what + " holds no private key");
  if (material_->certificate == nullptr) throw BillprintError(what + " holds no certificate");
  X509* certificate = material_->certificate;
  if (X509_check_private_key(certificate, material_->key) != 1) {
    ERR_clear_error();
    throw BillprintError(what + ": its private key is not its certificate's");
  }
  // X509_cmp_current_time is negative for a time that has passed, positive for one to come and 0
  // for one it cannot read. With >= 0 here and <= 0 for the end date, an unreadable date is
  // refused too.
  if (X509_cmp_current_time(X509_get0_notBefore(certificate)) >= 0) {
    throw BillprintError(what + ": its certificate is not valid yet (from " +
                         TimeText(X509_get0_notBefore(certificate)) + ")");
  }
  if (X509_cmp_current_time(X509_get0_notAfter(certificate)) <= 0) {
    throw BillprintError(what + ": its certificate has expired (on " +
                         TimeText(X509_get0_notAfter(certificate)) + ")");
  }
  const int bits = EVP_PKEY_get_bits(material_->key);
  if (EVP_PKEY_is_a(material_->key, "RSA")) {
    if (bits < 2048) {
      throw BillprintError(what + ": an RSA key of " + std::to_string(bits) +
                           " bits is too weak; 2048 bits or more are needed");
    }
    // The RSA identifier is followed by an explicit NULL as its parameters; the ECDSA one below
    // stands alone, as their standards ask.
    material_->signatureAlgorithm = DerSequence(std::string(kOidSha256WithRsa) += kDerNull);
  } else if (EVP_PKEY_is_a(material_->key, "EC")) {
    char group[64] = {};
    std::size_t size = 0;
    // If the name cannot be had, group keeps its zeros and compares as empty, so the key is
    // refused. The two accepted names are the same curve, which goes by either.
    EVP_PKEY_get_utf8_string_param(material_->key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group,
                                   &size);
    if (std::string_view(group) != "prime256v1" && std::string_view(group) != "P-256") {
      throw BillprintError(what + ": an ECDSA key on curve " + std::string(group) +
                           "; only P-256 (prime256v1) is taken");
    }
    material_->signatureAlgorithm = DerSequence(kOidEcdsaWithSha256);
  } else {
    throw BillprintError(what + ": its key is neither RSA nor ECDSA");
  }

  const std::string certificateDer = CertificateDer(certificate);
  material_->certificatesDer = certificateDer;
  // The certificates are simply joined here; SignDigest puts the tag and length around them.
  for (int i = 0; chain != nullptr && i < sk_X509_num(chain); ++i) {
    material_->certificatesDer += CertificateDer(sk_X509_value(chain, i));
  }
  const std::string issuer = Der<X509_NAME>(X509_get_issuer_name(certificate), i2d_X509_NAME);
  const std::string serial =
      Der<ASN1_INTEGER>(X509_get0_serialNumber(certificate), i2d_ASN1_INTEGER);
  // Kept without its SEQUENCE header, which SignDigest adds.
  material_->issuerAndSerial = issuer + serial;
  // ESSCertIDv2 with the default hash (SHA-256, left out) and the issuer and
  // serial as GeneralNames (a directoryName, [4]).
  const std::string certificateHash = Sha256Of(certificateDer);
  // From the outside in: a SEQUENCE of the names and the serial, where the names are a SEQUENCE
  // holding one [4] element around the issuer.
  const std::string issuerSerial = DerSequence(DerSequence(DerElement(0xA4, issuer)) + serial);
  const std::string essCertId =
      DerSequence(DerElement(kDerOctetString, certificateHash) + issuerSerial);
  // The two SEQUENCEs around essCertId are the attribute's value and, within it, the list of
  // certificate identifiers, here a list of one.
  material_->signingCertificateV2 = DerSequence(std::string(kOidSigningCertificateV2) +
                                                DerSet(DerSequence(DerSequence(essCertId))));

  // The digest set here only tells the context which hash it will be given; EVP_PKEY_sign does no
  // hashing itself. The padding is set for RSA alone, as an EC context has no such setting. The
  // calls can also fail with negative values, hence the comparisons with 1.
  material_->signing = EVP_PKEY_CTX_new_from_pkey(nullptr, material_->key, nullptr);
  if (material_->signing == nullptr || EVP_PKEY_sign_init(material_->signing) != 1 ||
      EVP_PKEY_CTX_set_signature_md(material_->signing, EVP_sha256()) != 1 ||
      (EVP_PKEY_is_a(material_->key, "RSA") &&
       EVP_PKEY_CTX_set_rsa_padding(material_->signing, RSA_PKCS1_PADDING) != 1)) {
    ERR_clear_error();
    throw BillprintError(what + ": its key cannot sign");
  }

  static const char kHex[] = "0123456789abcdef";
  // Two digits a byte, high half first: 0xA7 becomes "a7". The bytes are unsigned so that the
  // shift gives an index from 0 to 15.
  for (const unsigned char byte : certificateHash) {
    fingerprint_ += kHex[byte >> 4];
    fingerprint_ += kHex[byte & 15];
  }
  // The certificates, the attributes and a signature at its largest (an
  // ECDSA signature's DER is a few bytes over its nominal size), with room
  // for the encodings around them.
  room_ = material_->certificatesDer.size() + material_->signingCertificateV2.size() +
          material_->issuerAndSerial.size() +
          static_cast<std::size_t>(EVP_PKEY_get_size(material_->key)) + 512;
}

// Defined here, where Material is complete: the unique_ptr's deleter needs that.
PdfSigningKey::~PdfSigningKey() = default;

std::string PdfSigningKey::SignDigest(std::string_view digest) const {
  // An empty Stamp tests false, so no unsigned attribute is written.
  return SignDigest(digest, Stamp());
}

// The digest goes into the message-digest attribute unhashed; what the key signs is the SHA-256 of
// the attributes, which ties the signature to the document through that attribute. The signing
// context is shared by the calls on this object, although the method is const.
std::string PdfSigningKey::SignDigest(std::string_view digest, const Stamp& stamp) const {
  const Material& m = *material_;
  // The signed attributes, a DER SET OF: sorted by their encodings.
  std::vector<std::string> attributes{
      DerSequence(std::string(kOidContentType) + DerSet(kOidData)),
      DerSequence(std::string(kOidMessageDigest) + DerSet(DerElement(kDerOctetString, digest))),
      m.signingCertificateV2};
  // std::string compares its bytes as unsigned values, which is the order DER asks for. In another
  // order, a reader that encodes the set again would get another hash.
  std::sort(attributes.begin(), attributes.end());
  std::string attributesContent;
  for (const std::string& attribute : attributes) attributesContent += attribute;
  // CMS has the attributes hashed under the SET tag but stored under [0]: this form is hashed
  // only, and signerInfo wraps the same content in 0xA0.
  const std::string signedAttributes = DerSet(attributesContent);

  const std::string attributesDigest = Sha256Of(signedAttributes);
  // Goes in as the room available and comes out as the bytes written. An ECDSA signature is often
  // shorter than the room, and the resize below keeps the unused zeros out of the OCTET STRING.
  std::size_t size = static_cast<std::size_t>(EVP_PKEY_get_size(m.key));
  std::string signature(size, '\0');
  if (EVP_PKEY_sign(m.signing, reinterpret_cast<unsigned char*>(signature.data()), &size,
                    reinterpret_cast<const unsigned char*>(attributesDigest.data()),
                    attributesDigest.size()) != 1) {
    ERR_clear_error();
    throw BillprintError("Cannot sign the PDF document");
  }
  signature.resize(size);
  // The unsigned attributes ([1]): the time stamp, when there is one.
  const std::string unsignedAttributes =
      stamp ? DerElement(0xA1, DerSequence(std::string(kOidSignatureTimeStampToken) +
                                           DerSet(stamp(signature))))
            : std::string();

  const std::string version1("\x02\x01\x01", 3);
  const std::string sha256 = DerSequence(kOidSha256);
  // The order of the fields is fixed by CMS. Without a stamp, unsignedAttributes is an empty
  // string and the optional field is absent.
  const std::string signerInfo = DerSequence(
      version1 + DerSequence(m.issuerAndSerial) + sha256 + DerElement(0xA0, attributesContent) +
      m.signatureAlgorithm + DerElement(kDerOctetString, signature) + unsignedAttributes);
  // The content's SEQUENCE holds its type alone and no content, which is what makes the signature
  // detached.
  const std::string signedData =
      DerSequence(version1 + DerSet(sha256) + DerSequence(kOidData) +
                  DerElement(0xA0, m.certificatesDer) + DerSet(signerInfo));
  return DerSequence(std::string(kOidSignedData) + DerElement(0xA0, signedData));
}

}  // namespace billprint
