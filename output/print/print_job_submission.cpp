// SPDX-License-Identifier: Apache-2.0
#include "output/print/print_job_submission.h"

#include <cups/cups.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "common/billprint_error.h"
#include "common/termination.h"
#include "output/print/print_server.h"

namespace billprint {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

// A write to a print server that has gone away is an error to report, not
// the end of the program.
class NoBrokenPipeSignal {
 public:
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
  bool Now() {
    if (PendingTerminationSignal() != 0) return true;
    if (!cancelled && keepSending && !keepSending()) cancelled = true;
    return cancelled;
  }
};

// Holds termination signals back while a job is on its way (termination.h).
class SubmissionScope {
 public:
  SubmissionScope() { SubmissionStarted(); }
  ~SubmissionScope() {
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

// "one-sided, two-sided-long-edge": what the queue lists for name.
std::string SupportedValues(http_t* server, cups_dest_t* dest, cups_dinfo_t* info,
                            const std::string& name) {
  ipp_attribute_t* supported = cupsFindDestSupported(server, dest, info, name.c_str());
  if (supported == nullptr) return "none";
  std::string values;
  for (int i = 0; i < ippGetCount(supported); ++i) {
    char value[256];
    if (ippGetValueTag(supported) == IPP_TAG_ENUM) {
      const int number = ippGetInteger(supported, i);
      const char* names[] = {"draft", "normal", "high"};
      std::snprintf(
          value, sizeof value, "%s",
          number >= 3 && number <= 5 ? names[number - 3] : std::to_string(number).c_str());
    } else if (ippGetValueTag(supported) == IPP_TAG_RANGE) {
      int upper = 0;
      const int lower = ippGetRange(supported, i, &upper);
      std::snprintf(value, sizeof value, "%d to %d", lower, upper);
    } else {
      const char* text = ippGetString(supported, i, nullptr);
      std::snprintf(value, sizeof value, "%s", text != nullptr ? text : "");
    }
    values += (values.empty() ? "" : ", ") + std::string(value);
  }
  return values.empty() ? "none" : values;
}

// Every option of settings is one the queue supports, else BillprintError
// naming the option's place in printers.conf.
void CheckSupported(http_t* server, const std::string& printer, const QueueSettings& settings,
                    const std::function<BillprintError(Message)>& notSent) {
  if (settings.options.empty()) return;
  cups_dest_t* dest = cupsGetNamedDest(server, printer.c_str(), nullptr);
  if (dest == nullptr) throw notSent(Message(cupsLastErrorString()));
  cups_dinfo_t* info = cupsCopyDestInfo(server, dest);
  if (info == nullptr) {
    cupsFreeDests(1, dest);
    throw notSent(Message(cupsLastErrorString()));
  }
  std::optional<Message> problem;
  for (const JobOption& option : settings.options) {
    if (cupsCheckDestSupported(server, dest, info, option.name.c_str(), option.value.c_str()))
      continue;
    problem = Message(MessageId::PrinterSettingsLine,
                      {option.file, option.line,
                       "key " + option.name + ": the printer " + printer + " does not support \"" +
                           option.written + "\" (it supports " +
                           SupportedValues(server, dest, info, option.name) + ")"});
    break;
  }
  cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  if (problem) throw BillprintError(*problem);
}

}  // namespace

std::string FindDefaultPrinter() {
  const int silence = PrintServerSilenceSeconds();
  PrintServerConnection server(silence);
  if (server.get() == nullptr)
    throw BillprintError(MessageId::PrintServerUnreachable, {PrintServerName()});
  const std::optional<NamedDestination> named = DestinationFromEnvironment();
  cups_dest_t* dest =
      named ? cupsGetNamedDest(server.get(), named->name.c_str(),
                               named->instance.empty() ? nullptr : named->instance.c_str())
            : cupsGetNamedDest(server.get(), nullptr, nullptr);
  if (dest == nullptr) {
    if (server.Silent()) throw BillprintError(SilentServerMessage(silence));
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
      throw BillprintError(MessageId::PrintServerUnreachable, {PrintServerName()});
    }
    if (named) {
      throw BillprintError(MessageId::PrinterNotFound, {named->name, named->variable});
    }
    throw BillprintError(MessageId::NoDefaultPrinter);
  }
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

std::optional<int> SubmitPrintJob(const std::string& printer, const QueueSettings& settings,
                                  const std::string& jobName, std::string_view pdf,
                                  const KeepSending& keepSending) {
  // The message when the server does not take the job, after why.
  const auto notSent = [&printer](Message why) {
    return BillprintError(MessageId::PrintJobNotSent, {printer, std::move(why)});
  };
  const int silence = PrintServerSilenceSeconds();
  SubmissionScope scope;
  const NoBrokenPipeSignal noBrokenPipe;
  Stop stop{keepSending};

  PrintServerConnection server(silence, [&stop] { return !stop.Now(); });
  if (server.get() == nullptr) {
    throw notSent(Message(MessageId::PrintServerUnreachableReason, {PrintServerName()}));
  }

  // Before any job exists: an option the queue cannot honour sends nothing.
  CheckSupported(server.get(), printer, settings, notSent);

  cups_option_t* options = nullptr;
  int optionCount = 0;
  optionCount = cupsAddOption("copies", "1", optionCount, &options);
  optionCount = cupsAddOption("media", "A4", optionCount, &options);
  optionCount = cupsAddOption("sides", "one-sided", optionCount, &options);
  // The queue's own options replace those defaults (cupsAddOption keeps one
  // value per name).
  for (const JobOption& option : settings.options) {
    optionCount = cupsAddOption(option.name.c_str(), option.value.c_str(), optionCount, &options);
  }
  const int job =
      cupsCreateJob(server.get(), printer.c_str(), jobName.c_str(), optionCount, options);
  cupsFreeOptions(optionCount, options);
  std::string failure;
  // The document went out whole and no answer to it came back: whether the
  // server has it only the server can tell.
  bool unanswered = false;
  if (job <= 0) {
    failure = cupsLastErrorString();
  } else if (cupsStartDocument(server.get(), printer.c_str(), job, jobName.c_str(), CUPS_FORMAT_PDF,
                               1) != HTTP_STATUS_CONTINUE) {
    failure = cupsLastErrorString();
  } else {
    for (std::size_t sent = 0; sent < pdf.size() && failure.empty();) {
      if (stop.Now()) break;
      const std::size_t size = std::min(kChunkBytes, pdf.size() - sent);
      if (cupsWriteRequestData(server.get(), pdf.data() + sent, size) != HTTP_STATUS_CONTINUE) {
        failure = cupsLastErrorString();
      }
      server.Progressed();
      sent += size;
    }
    if (failure.empty() && !stop.Now()) {
      // Only the server's own answer to the whole document says it has the
      // job: a connection that ends or a wait given up leaves no answer, and
      // then the status of an earlier request must not be taken for it.
      ipp_t* answer = cupsGetResponse(server.get(), ("/printers/" + printer).c_str());
      if (answer == nullptr) {
        unanswered = true;
      } else {
        const ipp_status_t status = ippGetStatusCode(answer);
        ippDelete(answer);
        if (status <= IPP_STATUS_OK_CONFLICTING) {
          scope.Accepted();
          return job;
        }
        failure = cupsLastErrorString();
      }
    }
  }

  // Not accepted: an unfinished job must not print later. A job that the
  // server has printed all the same was accepted after all.
  server.Close();
  if (job > 0 && CancelUnlessPrinted(printer, job, silence) == UnansweredJob::Printed &&
      unanswered) {
    scope.Accepted();
    return job;
  }
  if (const int signal = PendingTerminationSignal(); signal != 0) EndForSignal(signal);
  if (stop.cancelled) return std::nullopt;
  if (server.Silent()) throw BillprintError(SilentServerMessage(silence));
  if (failure.empty()) throw notSent(MessageId::PrintServerNoAnswer);
  throw notSent(Message(failure));
}

}  // namespace billprint
