// SPDX-License-Identifier: Apache-2.0
#pragma once
// The print server's side of printing, through the CUPS client library
// (which honours CUPS_SERVER, LPDEST, PRINTER and lpoptions like every CUPS
// client): finding the destination, and handing it a finished PDF held in
// memory as one print job. No temporary file is involved.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "output/print/queue_settings.h"

namespace billprint {

// The destination a job goes to. Throws BillprintError with one of three
// messages: "Cannot reach the print server <server>"; "The printer <name>
// named by LPDEST does not exist" (or PRINTER); "No default printer is
// installed".
std::string FindDefaultPrinter();

// Called again and again while the document is being sent and while the
// server's answer is awaited (at least every quarter second): true keeps
// going, false cancels the job.
using KeepSending = std::function<bool()>;

// Sends pdf to printer as one A4 job named jobName (UTF-8), with the job
// options of settings (one copy and one-sided where they name none). Each
// option is first checked against what the queue supports (its IPP
// "-supported" attributes): one it does not support throws BillprintError
// "<option's place>: key <key>: the printer <printer> does not support
// "<value>" (it supports ...)" and nothing is sent. Returns the job id once the print server has
// accepted the job, however long that takes; nullopt when keepSending cancelled it first (the
// unfinished job is cancelled on the server). Throws BillprintError "The
// print job could not be sent to the printer <printer>: <reason>" when the
// server does not accept it. A termination signal that arrives meanwhile
// cancels the unfinished job and then ends the program (termination.h).
std::optional<int> SubmitPrintJob(const std::string& printer, const QueueSettings& settings,
                                  const std::string& jobName, std::string_view pdf,
                                  const KeepSending& keepSending);

}  // namespace billprint
