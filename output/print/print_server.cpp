// SPDX-License-Identifier: Apache-2.0
#include "output/print/print_server.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// How often a waiting call looks at its stop condition and at the silence.
constexpr double kPollSeconds = 0.25;
constexpr int kDefaultSilenceSeconds = 300;
// The error text in PrintServerSilenceSeconds spells this limit out as 86400, so the two must
// change together.
constexpr int kLongestSilenceSeconds = 86400;
// Cancelling a job is worth a short wait only: the server has just failed us.
constexpr int kCancelSilenceSeconds = 10;

// The state of job as the server reports it, 0 when it cannot tell.
int JobState(http_t* http, int job) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-state");
  // cupsDoRequest frees the request itself, which leaves only the response to delete here.
  ipp_t* response = cupsDoRequest(http, request, "/jobs/");
  // 0 is no IPP job state (they start at 3), so a failed query matches none of the states
  // CancelUnlessPrinted compares with.
  int state = 0;
  if (response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
      state = ippGetInteger(attribute, 0);
    }
  }
  ippDelete(response);
  return state;
}

}  // namespace

std::string PrintServerName() {
  const char* server = cupsServer();
  std::string name = server != nullptr ? server : "";
  // A unix socket is named by its path; a host by its name and port.
  if (!name.empty() && name[0] != '/') name += ":" + std::to_string(ippPort());
  return name;
}

int PrintServerSilenceSeconds() {
  const char* value = std::getenv("BILLPRINT_PRINT_SERVER_TIMEOUT");
  if (value == nullptr || *value == '\0') return kDefaultSilenceSeconds;
  char* end = nullptr;
  errno = 0;
  const long seconds = std::strtol(value, &end, 10);
  // strtol skips leading blanks and takes a sign, so the test of the first character is what
  // refuses " 5" and "+5"; errno catches a number too large for long.
  if (errno != 0 || *end != '\0' || value[0] < '0' || value[0] > '9' || seconds < 1 ||
      seconds > kLongestSilenceSeconds) {
    throw BillprintError(std::string("BILLPRINT_PRINT_SERVER_TIMEOUT must be a whole number of "
                                     "seconds from 1 to 86400, not \"") +
                         value + "\"");
  }
  return static_cast<int>(seconds);
}

Message SilentServerMessage(int silenceSeconds) {
  return Message(MessageId::PrintServerSilent, {PrintServerName(), silenceSeconds});
}

// Connecting is limited to 30 s even when the silence limit is longer: 300 gives 30000 ms, 10
// gives 10000 ms. KeepWaiting is installed only afterwards, so keepWaiting is not asked while
// connecting. The callback holds this, so the object must stay where it is.
PrintServerConnection::PrintServerConnection(int silenceSeconds, std::function<bool()> keepWaiting)
    : silenceSeconds_(silenceSeconds),
      keepWaiting_(std::move(keepWaiting)),
      lastProgress_(std::time(nullptr)),
      http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         std::min(silenceSeconds, 30) * 1000, nullptr)) {
  if (http_ != nullptr) httpSetTimeout(http_, kPollSeconds, KeepWaiting, this);
}

// Setting http_ to null lets the destructor call this again after an explicit Close. silent_ is
// kept, as SubmitPrintJob reads Silent() after closing.
void PrintServerConnection::Close() {
  if (http_ != nullptr) httpClose(http_);
  http_ = nullptr;
}

int PrintServerConnection::KeepWaiting(http_t* http, void* self) {
  auto& connection = *static_cast<PrintServerConnection*>(self);
  // A stop the caller asked for leaves silent_ false, which keeps a cancelled job from being
  // reported as a silent server.
  if (connection.keepWaiting_ && !connection.keepWaiting_()) return 0;
  // The later of the library's own activity time and the last Progressed() counts: with a limit of
  // 300, activity at 1000 and progress at 1040, the wait ends at 1340.
  const std::time_t last = std::max(httpGetActivity(http), connection.lastProgress_);
  if (std::time(nullptr) - last >= connection.silenceSeconds_) {
    connection.silent_ = true;
    return 0;
  }
  return 1;
}

UnansweredJob CancelUnlessPrinted(const std::string& printer, int job, int silenceSeconds) {
  // A connection of its own, without keepWaiting, so a user's cancel cannot cut the clean-up
  // short. A limit of 300 becomes 10, one of 5 stays 5.
  PrintServerConnection server(std::min(silenceSeconds, kCancelSilenceSeconds));
  if (server.get() == nullptr) return UnansweredJob::Unknown;
  if (JobState(server.get(), job) == IPP_JSTATE_COMPLETED) return UnansweredJob::Printed;
  if (cupsCancelJob2(server.get(), printer.c_str(), job, 0) == IPP_STATUS_OK) {
    return UnansweredJob::Stopped;
  }
  // Refused: the job may have ended meanwhile, printed or not.
  switch (JobState(server.get(), job)) {
    case IPP_JSTATE_COMPLETED:
      return UnansweredJob::Printed;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
      return UnansweredJob::Stopped;
    // Also reached when JobState returned 0 or the job is still pending or printing.
    default:
      return UnansweredJob::Unknown;
  }
}

}  // namespace billprint
