/*
 * Finds the printer to use and sends it a finished PDF as one CUPS job. SubmitPrintJob creates the
 * job, streams the document in chunks and counts it as accepted only when the server has answered
 * the whole document. One Stop object is asked both between chunks and, through the connection's
 * timeout callback, while CUPS waits, so Cancel and termination signals also take effect on a slow
 * server. Any way out other than acceptance closes the connection and tries to cancel a job
 * already created.
 */
#include "layouts/output/print_job_submission.h"

#include <cups/cups.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>

#include "common/billprint_error.h"
#include "layouts/output/termination.h"

namespace billprint {
namespace {

// How often a waiting submission looks at Cancel and at termination signals.
constexpr double kPollSeconds = 0.25;
constexpr std::size_t kChunkBytes = 64 * 1024;

std::string ServerName() {
  const char* server = cupsServer();
  // A host printhost with port 631 reads printhost:631, while a socket path stays as it is.
  std::string name = server != nullptr ? server : "";
  // A unix socket is named by its path; a host by its name and port.
  if (!name.empty() && name[0] != '/') name += ":" + std::to_string(ippPort());
  return name;
}

// Owns one CUPS connection. get() is null when connecting failed, so callers test it first. Close
// clears the pointer, so closing early and then being destroyed frees the connection once.
class Connection {
 public:
  Connection()
      : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                           nullptr)) {}
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* get() const { return http_; }
  void Close() {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
  }

 private:
  http_t* http_;
};

// A write to a print server that has gone away is an error to report, not
// the end of the program.
class NoBrokenPipeSignal {
 public:
  // The signal's handling belongs to the whole process, so the earlier setting is saved here and
  // put back by the destructor.
  NoBrokenPipeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~NoBrokenPipeSignal() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
  NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

 private:
  struct sigaction previous_ {};
};

// Where the environment names the destination: LPDEST, else PRINTER (whose
// value "lp" names none), as the CUPS clients read them.
struct NamedDestination {
  // Kept for the error message, which names the variable that gave the printer.
  std::string variable;
  std::string name;
  std::string instance;
};

std::optional<NamedDestination> DestinationFromEnvironment() {
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string text = value;
    if (std::string(variable) == "PRINTER" && text == "lp") continue;
    NamedDestination named{variable, text, ""};
    // Only the first slash splits: office/duplex gives the name office and the instance duplex.
    // Without a slash the instance stays empty.
    if (const std::size_t slash = text.find('/'); slash != std::string::npos) {
      named.name = text.substr(0, slash);
      named.instance = text.substr(slash + 1);
    }
    return named;
  }
  return std::nullopt;
}

// Cancel pressed, or a termination signal recorded: the job must not go on.
struct Stop {
  const KeepSending& keepSending;
  bool cancelled = false;
  // cancelled is set only by keepSending, so the caller can tell Cancel from a signal afterwards.
  // Once set it stays set and keepSending is not asked again; an empty keepSending never cancels.
  bool Now() {
    if (PendingTerminationSignal() != 0) return true;
    if (!cancelled && keepSending && !keepSending()) cancelled = true;
    return cancelled;
  }
};

// CUPS calls this each time a wait times out: 1 goes on waiting, 0 gives up. data is the Stop
// given to httpSetTimeout.
int KeepWaiting(http_t*, void* data) { return static_cast<Stop*>(data)->Now() ? 0 : 1; }

// Holds termination signals back while a job is on its way (termination.h).
class SubmissionScope {
 public:
  SubmissionScope() { SubmissionStarted(); }
  ~SubmissionScope() {
    // Covers every exit without acceptance, exceptions included; after Accepted nothing is
    // reported a second time.
    if (!ended_) SubmissionEnded(false);
  }
  SubmissionScope(const SubmissionScope&) = delete;
  SubmissionScope& operator=(const SubmissionScope&) = delete;
  void Accepted() {
    ended_ = true;
    SubmissionEnded(true);
  }

 private:
  bool ended_ = false;
};

}  // namespace

std::string FindDefaultPrinter() {
  Connection server;
  if (server.get() == nullptr)
    throw BillprintError("Cannot reach the print server " + ServerName());
  const std::optional<NamedDestination> named = DestinationFromEnvironment();
  cups_dest_t* dest =
      named ? cupsGetNamedDest(server.get(), named->name.c_str(),
                               named->instance.empty() ? nullptr : named->instance.c_str())
            : cupsGetNamedDest(server.get(), nullptr, nullptr);
  if (dest == nullptr) {
    // A null result can also mean that the server failed to answer, so this is ruled out before
    // the printer is called missing.
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
      throw BillprintError("Cannot reach the print server " + ServerName());
    }
    if (named) {
      throw BillprintError("The printer " + named->name + " named by " + named->variable +
                           " does not exist");
    }
    throw BillprintError("No default printer is installed");
  }
  // Copied before the destination is freed, since the name belongs to it.
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

std::optional<int> SubmitPrintJob(const std::string& printer, const std::string& jobName,
                                  std::string_view pdf, const KeepSending& keepSending) {
  const std::string where = "The print job could not be sent to the printer " + printer + ": ";
  // Declared first and so destroyed last: unless the job is accepted, the submission ends only
  // after the connection is closed and SIGPIPE is restored. stop likewise precedes server, which
  // holds a pointer to it.
  SubmissionScope scope;
  const NoBrokenPipeSignal noBrokenPipe;
  Stop stop{keepSending};

  Connection server;
  if (server.get() == nullptr) {
    throw BillprintError(where + "the print server " + ServerName() + " cannot be reached");
  }
  httpSetTimeout(server.get(), kPollSeconds, KeepWaiting, &stop);

  cups_option_t* options = nullptr;
  int optionCount = 0;
  optionCount = cupsAddOption("copies", "1", optionCount, &options);
  optionCount = cupsAddOption("media", "A4", optionCount, &options);
  optionCount = cupsAddOption("sides", "one-sided", optionCount, &options);
  const int job =
      cupsCreateJob(server.get(), printer.c_str(), jobName.c_str(), optionCount, options);
  cupsFreeOptions(optionCount, options);
  std::string failure;
  if (job <= 0) {
    failure = cupsLastErrorString();
  } else if (cupsStartDocument(server.get(), printer.c_str(), job, jobName.c_str(), CUPS_FORMAT_PDF,
                               1) != HTTP_STATUS_CONTINUE) {
    failure = cupsLastErrorString();
  } else {
    for (std::size_t sent = 0; sent < pdf.size() && failure.empty();) {
      if (stop.Now()) break;
      // 150,000 bytes go out as 65,536, 65,536 and 18,928. An empty document skips the loop and is
      // finished at once.
      const std::size_t size = std::min(kChunkBytes, pdf.size() - sent);
      if (cupsWriteRequestData(server.get(), pdf.data() + sent, size) != HTTP_STATUS_CONTINUE) {
        failure = cupsLastErrorString();
      }
      sent += size;
    }
    // Stop is asked once more because Cancel may have come during the last chunk; after the server
    // accepts, the job number is returned regardless. Status values up to
    // IPP_STATUS_OK_CONFLICTING are the successful ones.
    if (failure.empty() && !stop.Now()) {
      // The server's answer to the whole document: accepted or not.
      if (cupsFinishDocument(server.get(), printer.c_str()) <= IPP_STATUS_OK_CONFLICTING) {
        scope.Accepted();
        return job;
      }
      failure = cupsLastErrorString();
    }
  }

  // Not accepted: an unfinished job must not print later.
  server.Close();
  if (job > 0) {
    // The first connection may have been left in the middle of a document, so the cancel request
    // uses a new one. Its result is not checked, and the outcome below stays the same.
    Connection again;
    if (again.get() != nullptr) cupsCancelJob2(again.get(), printer.c_str(), job, 0);
  }
  // The order matters: giving up a wait can itself leave an error text in failure, so a signal and
  // then Cancel are looked at before an error is reported.
  if (const int signal = PendingTerminationSignal(); signal != 0) EndForSignal(signal);
  if (stop.cancelled) return std::nullopt;
  if (failure.empty()) failure = "the print server did not answer";
  throw BillprintError(where + failure);
}

}  // namespace billprint
