// SPDX-License-Identifier: Apache-2.0
#include "render/http_timestamp_authority.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// Asks a time-stamp authority for one reply per Ask call through libcurl, and turns each failure
// it detects into a BillprintError. The constructor sets up libcurl and has it parse the URL once,
// without sending anything. Ask then builds a new handle, lets TakeBody collect the answer in a
// local Reply, and judges the outcome only after the transfer has ended. Ask changes no member, so
// calls share nothing but the URL and the timeout.
constexpr std::size_t kMostReplyBytes = 1 << 20;

struct CurlFree {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Filled by TakeBody during the transfer and read by Ask afterwards. tooLong tells the deliberate
// stop apart from other failed transfers.
struct Reply {
  std::string body;
  bool tooLong = false;
};

// libcurl may call this many times for one answer, with a piece of the body each time. Returning a
// number other than the bytes offered makes it abort the transfer.
std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* to) {
  auto* reply = static_cast<Reply*>(to);
  const std::size_t bytes = size * count;
  // Tested before appending, so the body never exceeds 1048576 bytes: with 1048000 held, a piece
  // of 576 is still taken and one of 577 ends the transfer.
  if (reply->body.size() + bytes > kMostReplyBytes) {
    reply->tooLong = true;
    return 0;  // ends the transfer
  }
  reply->body.append(data, bytes);
  return bytes;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only text is lowered, so prefix must be given in lower case. The cast is needed because
    // tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsTimestampUrl(std::string_view text) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(text, scheme) && text.size() > scheme.size()) return true;
  }
  return false;
}

HttpTimestampAuthority::HttpTimestampAuthority(std::string url, long timeoutSeconds)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds) {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    throw BillprintError("Cannot set up the HTTP client for the time-stamp authority");
  }
  std::unique_ptr<CURLU, CurlFree> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url_.c_str(), 0) != CURLUE_OK) {
    throw BillprintError("--timestamp-url is not a URL that can be asked");
  }
}

std::string HttpTimestampAuthority::Ask(std::string_view request) const {
  std::unique_ptr<CURL, CurlFree> handle(curl_easy_init());
  if (!handle) throw BillprintError("Cannot start a request to the time-stamp authority");
  std::unique_ptr<curl_slist, CurlFree> headers(
      curl_slist_append(nullptr, "Content-Type: application/timestamp-query"));
  // The list is released before the call and the returned head taken back, so it has one owner
  // throughout.
  headers.reset(curl_slist_append(headers.release(), "Accept: application/timestamp-reply"));
  Reply reply;
  // Starts empty, so that the first byte later shows whether libcurl wrote a message of its own.
  char problem[CURL_ERROR_SIZE] = {};
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals, for instance to time out a name lookup.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds_);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  // libcurl does not copy these bytes, so request must stay valid until the transfer ends. The
  // size is set separately because the data is binary and may contain zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, problem);
  const CURLcode result = curl_easy_perform(curl);
  // Tested before result, because the stopped transfer also comes back as an error and would be
  // reported as an unreachable server.
  if (reply.tooLong) {
    throw BillprintError("the time-stamp authority answered with more than a megabyte");
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    throw BillprintError("the time-stamp authority did not answer within " +
                         std::to_string(timeoutSeconds_) + " seconds");
  }
  if (result != CURLE_OK) {
    throw BillprintError("the time-stamp authority cannot be reached: " +
                         std::string(problem[0] != '\0' ? problem : curl_easy_strerror(result)));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error or a redirect is a successful transfer to libcurl, so it is caught only here.
  if (status != 200) {
    throw BillprintError("the time-stamp authority answered HTTP status " + std::to_string(status));
  }
  // The move is written out because a member of a local object is not moved from by itself on
  // return.
  return std::move(reply.body);
}

}  // namespace billprint
