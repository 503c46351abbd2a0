// SPDX-License-Identifier: Apache-2.0
#pragma once
// A time-stamp authority reached over HTTP or HTTPS (RFC 3161's HTTP
// transport: the request POSTed as application/timestamp-query, the reply
// the response's body), through libcurl. HTTPS verifies the server against
// the system's certificate authorities; redirects are not followed. Each
// request is a connection of its own, so a process forked after this is
// made asks on its own.
#include <string>
#include <string_view>

#include "output/pdf/signature_timestamp.h"

namespace billprint {

class HttpTimestampAuthority : public TimestampAuthority {
 public:
  // url must begin with http:// or https:// (see IsTimestampUrl); timeout:
  // the most seconds a request may take, connection and answer together.
  // Throws BillprintError for a URL libcurl cannot take. Made before the
  // process forks its workers (libcurl's global state is set up here).
  HttpTimestampAuthority(std::string url, long timeoutSeconds);

  // Throws BillprintError with the reason: the server cannot be reached,
  // does not answer within the timeout, answers with an HTTP status other
  // than 200, or with more than a megabyte. The URL is not named (it may
  // hold a user and password).
  std::string Ask(std::string_view request) const override;

 private:
  std::string url_;
  long timeoutSeconds_;
};

// Whether text is an http:// or https:// URL (the scheme in any case) with
// something after the scheme.
bool IsTimestampUrl(std::string_view text);

}  // namespace billprint
