// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the programs end on SIGTERM, SIGINT and SIGHUP, and when memory runs
// out, without leaving personal data in a temporary file or losing a job.
//
// A signal ends the program at once with status 128 + the signal's number,
// after removing every temporary file registered here. While a print job is
// being handed to the print server the signal is only recorded: the
// submission cancels its unfinished job and then ends the program. Once the
// print server has accepted the job, the job is done: a signal then deletes
// the registered job file (only while its path still names the file that was
// read) and ends with status 0, so a caller never prints it a second time.
// Everything the handler does is async-signal-safe.
#include <sys/types.h>

namespace billprint {

// Installs the handlers of SIGTERM, SIGINT and SIGHUP, and a terminate
// handler that turns an escaped std::bad_alloc into "<program>: Out of
// memory" on standard error and status 1 (temporary files removed, the job
// file kept). program is kept as given.
void InstallTerminationHandlers(const char* program);

// A temporary file that a signal must remove. Returns a slot for
// ForgetTemporaryFile, or -1 when every slot is taken or the path is too long
// (the file is then only removed by its owner).
int RememberTemporaryFile(const char* path);
void ForgetTemporaryFile(int slot);

// The job file as it was read: its path and identity (device and inode).
void RememberJobFile(const char* path, dev_t device, ino_t inode);

// Between SubmissionStarted and SubmissionEnded a signal is only recorded.
void SubmissionStarted();
// accepted: the print server has taken the job; from now on a signal ends
// the job as done (see above).
void SubmissionEnded(bool accepted);
// The signal recorded during a submission, or 0.
int PendingTerminationSignal();
// Ends the program for signal: removes the temporary files, then ends with
// 128 + signal (or, once a job has been accepted, deletes the job file and
// ends with 0).
[[noreturn]] void EndForSignal(int signal);

}  // namespace billprint
