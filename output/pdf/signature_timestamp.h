// SPDX-License-Identifier: Apache-2.0
#pragma once
// The RFC 3161 time stamp of a signature (PAdES baseline B-T): a request
// over the SHA-256 of the SignerInfo's signature value, with a random nonce
// and the authority's certificate asked for, handed to a time-stamp
// authority through TimestampAuthority (the network stays outside the PDF
// writer), and the token taken from its reply once the reply is checked:
// granted, over our digest, with our nonce.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace billprint {

// Where requests go. Ask sends one DER TimeStampReq and returns the DER
// TimeStampResp the authority answers; it throws BillprintError with the
// reason (the authority cannot be reached, did not answer in time, answered
// with an HTTP error) when there is no answer.
class TimestampAuthority {
 public:
  virtual ~TimestampAuthority() = default;
  virtual std::string Ask(std::string_view request) const = 0;
};

// The room a signature keeps for the token: a token carries the authority's
// certificates, a few kilobytes for most; one larger fails its document.
inline constexpr std::size_t kTimestampTokenRoom = 16384;

// A TimeStampReq (version 1) over a SHA-256 digest (32 bytes) with the
// given nonce and certReq true.
std::string TimestampRequest(std::string_view sha256, std::uint64_t nonce);

// The token (a CMS ContentInfo, DER) of a TimeStampResp that answers the
// request TimestampRequest(sha256, nonce) made. Throws BillprintError naming
// what is wrong: not a TimeStampResp, a status other than granted (with the
// authority's own text), no token, a token over another digest or with
// another nonce.
std::string TimestampTokenOfReply(std::string_view reply, std::string_view sha256,
                                  std::uint64_t nonce);

// The token of a signature value: asks the authority over its SHA-256 with
// a fresh random nonce and checks the reply. Throws BillprintError.
std::string SignatureTimestampToken(const TimestampAuthority& authority,
                                    std::string_view signatureValue);

}  // namespace billprint
