// SPDX-License-Identifier: Apache-2.0
#pragma once
// A connection to the print server that the CUPS client configuration names
// (CUPS_SERVER, client.conf), which never waits for ever: every wait for the
// server looks at a caller's stop condition at least every quarter second,
// and gives up once the server has sent nothing and taken nothing for the
// silence limit.
#include <cups/cups.h>

#include <ctime>
#include <functional>
#include <string>

#include "common/message.h"

namespace billprint {

// The print server as a message names it: its socket path, or host:port.
std::string PrintServerName();

// How long the print server may send nothing before it counts as
// unreachable: BILLPRINT_PRINT_SERVER_TIMEOUT seconds (1 to 86400), 300 when
// unset. Throws BillprintError for any other value.
int PrintServerSilenceSeconds();

// "Cannot reach the print server <server>: it sent nothing for <n> s".
Message SilentServerMessage(int silenceSeconds);

class PrintServerConnection {
 public:
  // keepWaiting (optional) is asked during every wait: false gives up.
  explicit PrintServerConnection(int silenceSeconds, std::function<bool()> keepWaiting = {});
  ~PrintServerConnection() { Close(); }
  PrintServerConnection(const PrintServerConnection&) = delete;
  PrintServerConnection& operator=(const PrintServerConnection&) = delete;

  // Null when the server could not be connected to.
  http_t* get() const { return http_; }
  void Close();
  // The caller moved data: the silence starts again from now.
  void Progressed() { lastProgress_ = std::time(nullptr); }
  // A wait was given up because the server stayed silent.
  bool Silent() const { return silent_; }
  int SilenceSeconds() const { return silenceSeconds_; }

 private:
  static int KeepWaiting(http_t* http, void* self);

  int silenceSeconds_;
  std::function<bool()> keepWaiting_;
  std::time_t lastProgress_;
  bool silent_ = false;
  http_t* http_ = nullptr;
};

// What the server says of a job whose hand-over ended without its answer.
enum class UnansweredJob {
  Printed,  // the server has completed it: the statement is printed
  Stopped,  // cancelled now, or already ended without printing
  Unknown,  // the server could not be asked, or would not cancel it
};

// Cancels job on printer unless the server has already completed it.
UnansweredJob CancelUnlessPrinted(const std::string& printer, int job, int silenceSeconds);

}  // namespace billprint
