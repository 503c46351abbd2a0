// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/signature_timestamp.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/rand.h>
#include <openssl/ts.h>

#include <memory>

#include "common/billprint_error.h"
#include "output/pdf/der_writer.h"
#include "output/pdf/sha256.h"

namespace billprint {
namespace {

// The tag and length bytes are included, so this goes into a sequence as it stands, with no
// DerElement around it.
constexpr std::string_view kOidSha256("\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01", 11);

// The freeing function is a template argument, so the deleter holds no state. The pointers below
// release their OpenSSL object on every way out, a throw included.
template <typename T, void (*Free)(T*)>
struct Freed {
  void operator()(T* value) const { Free(value); }
};
using ReplyPtr = std::unique_ptr<TS_RESP, Freed<TS_RESP, TS_RESP_free>>;
using IntegerPtr = std::unique_ptr<ASN1_INTEGER, Freed<ASN1_INTEGER, ASN1_INTEGER_free>>;

// The nonce as a DER INTEGER's content: big-endian, no leading zero byte
// unless the next byte's top bit needs one.
std::string IntegerContent(std::uint64_t value) {
  std::string bytes;
  // The body runs before the test, so zero still gives one byte, as a DER INTEGER may not be
  // empty. 256 gives 01 00.
  do {
    bytes.insert(bytes.begin(), static_cast<char>(value & 0xFF));
    value >>= 8;
  } while (value != 0);
  // A set top bit would make the number negative: 128 is 80 at first and becomes 00 80.
  if (static_cast<unsigned char>(bytes.front()) & 0x80) bytes.insert(bytes.begin(), '\0');
  return bytes;
}

// The PKIFailureInfo bits RFC 3161 names, as it names them.
std::string FailureNames(const ASN1_BIT_STRING* bits) {
  static const struct {
    int bit;
    const char* name;
  } kFailures[] = {{0, "badAlg"},
                   {2, "badRequest"},
                   {5, "badDataFormat"},
                   {14, "timeNotAvailable"},
                   {15, "unacceptedPolicy"},
                   {16, "unacceptedExtension"},
                   {17, "addInfoNotAvailable"},
                   {25, "systemFailure"}};
  std::string names;
  // The failure field is optional in a reply, and without it there are no names to add.
  if (bits == nullptr) return names;
  for (const auto& failure : kFailures) {
    // Several bits may be set, and their names are joined in table order. A bit that is not in the
    // table adds nothing.
    if (ASN1_BIT_STRING_get_bit(bits, failure.bit) == 1) {
      names += names.empty() ? "" : ", ";
      names += failure.name;
    }
  }
  return names;
}

// The authority's own words for a refusal: its status text and failure
// names, printable ASCII only (the text is the server's, not ours).
std::string RefusalText(const TS_STATUS_INFO* status) {
  std::string text;
  // The status text is optional too. Its lines are joined with a space.
  if (const STACK_OF(ASN1_UTF8STRING)* lines = TS_STATUS_INFO_get0_text(status)) {
    for (int i = 0; i < sk_ASN1_UTF8STRING_num(lines); ++i) {
      const ASN1_UTF8STRING* line = sk_ASN1_UTF8STRING_value(lines, i);
      text += text.empty() ? "" : " ";
      const unsigned char* bytes = ASN1_STRING_get0_data(line);
      // The 200-byte limit counts the text of all lines together, so a long reply cannot swell the
      // error message. The failure names come after it and are not cut.
      for (int at = 0; at < ASN1_STRING_length(line) && text.size() < 200; ++at) {
        // Replacement goes byte by byte, so a character of two UTF-8 bytes shows as two question
        // marks.
        text += bytes[at] >= 0x20 && bytes[at] < 0x7F ? static_cast<char>(bytes[at]) : '?';
      }
    }
  }
  const std::string failures = FailureNames(TS_STATUS_INFO_get0_failure_info(status));
  if (!failures.empty()) text += (text.empty() ? "" : "; ") + failures;
  return text;
}

// Called only for a status that carries no token. One without a name here keeps its number, such
// as "status 9".
std::string StatusName(long status) {
  switch (status) {
    case 2:
      return "rejection";
    case 3:
      return "waiting";
    case 4:
      return "revocationWarning";
    case 5:
      return "revocationNotification";
    default:
      return "status " + std::to_string(status);
  }
}

}  // namespace

std::string TimestampRequest(std::string_view sha256, std::uint64_t nonce) {
  const std::string version1("\x02\x01\x01", 3);
  // The inner sequence is the algorithm identifier, here without parameters; the digest follows it
  // in an octet string.
  const std::string imprint =
      DerSequence(DerSequence(kOidSha256) + DerElement(kDerOctetString, sha256));
  // TRUE is FF in DER. The field must be written out, since leaving it out means false and the
  // token could then come without the certificate.
  const std::string certReq("\x01\x01\xFF", 3);
  // The order is fixed by the request's ASN.1 type. The optional policy, which would stand before
  // the nonce, is left out.
  return DerSequence(version1 + imprint + DerElement(kDerInteger, IntegerContent(nonce)) + certReq);
}

std::string TimestampTokenOfReply(std::string_view reply, std::string_view sha256,
                                  std::uint64_t nonce) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(reply.data());
  // Parsing moves bytes past what it read, which the check below uses to refuse a reply with
  // anything after the response.
  ReplyPtr response(d2i_TS_RESP(nullptr, &bytes, static_cast<long>(reply.size())));
  // A failed parse leaves entries in the thread's OpenSSL error queue, where a later call's error
  // check could mistake them for its own.
  ERR_clear_error();
  if (!response || bytes != reinterpret_cast<const unsigned char*>(reply.data() + reply.size())) {
    throw BillprintError("the time-stamp authority's reply is not an RFC 3161 time-stamp response");
  }
  const TS_STATUS_INFO* status = TS_RESP_get_status_info(response.get());
  const long granted = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(status));
  // 0 granted, 1 granted with modifications: either carries a token.
  if (granted != 0 && granted != 1) {
    const std::string text = RefusalText(status);
    throw BillprintError("the time-stamp authority answered " + StatusName(granted) +
                         (text.empty() ? "" : " (" + text + ")"));
  }
  // Both pointers belong to response and are not freed here, so response has to live until the
  // token is encoded.
  PKCS7* token = TS_RESP_get_token(response.get());
  TS_TST_INFO* info = TS_RESP_get_tst_info(response.get());
  if (token == nullptr || info == nullptr) {
    throw BillprintError("the time-stamp authority's reply holds no time-stamp token");
  }
  TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info);
  const X509_ALGOR* algorithm = TS_MSG_IMPRINT_get_algo(imprint);
  const ASN1_OCTET_STRING* digest = TS_MSG_IMPRINT_get_msg(imprint);
  const std::string_view stamped(reinterpret_cast<const char*>(ASN1_STRING_get0_data(digest)),
                                 static_cast<std::size_t>(ASN1_STRING_length(digest)));
  // Algorithm and digest must both match. The view compares length as well as bytes, so a shorter
  // digest fails.
  if (OBJ_obj2nid(algorithm->algorithm) != NID_sha256 || stamped != sha256) {
    throw BillprintError("the time-stamp authority's token stamps another digest than ours");
  }
  IntegerPtr ours(ASN1_INTEGER_new());
  const ASN1_INTEGER* theirs = TS_TST_INFO_get_nonce(info);
  if (!ours || ASN1_INTEGER_set_uint64(ours.get(), nonce) != 1) {
    throw BillprintError("Cannot check the time-stamp token's nonce");
  }
  // The request carries a nonce, so a token without one is refused like one with a different
  // value. This ties the reply to this request and not to an earlier one over the same digest.
  if (theirs == nullptr || ASN1_INTEGER_cmp(theirs, ours.get()) != 0) {
    throw BillprintError("the time-stamp authority's token carries another nonce than ours");
  }
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the buffer itself, and it has to go back through OPENSSL_free
  // once copied.
  const int size = i2d_PKCS7(token, &der);
  if (size <= 0) {
    ERR_clear_error();
    throw BillprintError("Cannot encode the time-stamp token");
  }
  std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  OPENSSL_free(der);
  return out;
}

std::string SignatureTimestampToken(const TimestampAuthority& authority,
                                    std::string_view signatureValue) {
  // Request and check share this one digest and the one nonce below; computing either again in
  // between would make a good reply fail.
  const std::string sha256 = Sha256Of(signatureValue);
  std::uint64_t nonce = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&nonce), sizeof nonce) != 1) {
    ERR_clear_error();
    throw BillprintError("Cannot prepare the time-stamp request");
  }
  // The shift has to come before both uses of the nonce. With the top bit clear, its DER content
  // takes eight bytes at most and needs no zero in front.
  nonce >>= 1;  // a positive INTEGER of at most 63 bits
  return TimestampTokenOfReply(authority.Ask(TimestampRequest(sha256, nonce)), sha256, nonce);
}

}  // namespace billprint
