// SPDX-License-Identifier: Apache-2.0
#include "common/termination.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace billprint {
namespace {

// Keeps in static storage what a signal handler needs to end the program: temporary file paths,
// the job file's identity and how far a submission has got. Ordinary code fills it through the
// Remember and Submission functions. OnSignal either leaves the signal in pendingSignal, for
// SubmissionEnded or the submitting code to act on, or goes straight to EndForSignal, which
// unlinks and exits. OnTerminate shares only the removal of temporary files.
constexpr int kSlots = 16;
constexpr std::size_t kPathBytes = 4096;

struct TemporarySlot {
  std::atomic<bool> used{false};
  char path[kPathBytes];
};

// clang-format off
TemporarySlot temporaryFiles[kSlots];
char jobFilePath[kPathBytes];
std::atomic<bool> jobFileKnown{false};
dev_t jobFileDevice = 0;
ino_t jobFileInode = 0;
std::atomic<bool> submitting{false};
std::atomic<bool> jobAccepted{false};
std::atomic<int> pendingSignal{0};
const char* programName = "billprint";
// clang-format on

void WriteError(const char* text) {
  const std::size_t length = std::strlen(text);
  std::size_t done = 0;
  // write may take only part of the text, so the loop goes on from where it stopped and gives up
  // on an error.
  while (done < length) {
    const ssize_t written = ::write(STDERR_FILENO, text + done, length - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

void RemoveTemporaryFiles() {
  for (TemporarySlot& slot : temporaryFiles) {
    if (slot.used.load(std::memory_order_acquire)) ::unlink(slot.path);
  }
}

void OnSignal(int signal) {
  if (submitting.load()) {
    // The submission cancels its job first and then ends the program.
    pendingSignal.store(signal);
    return;
  }
  EndForSignal(signal);
}

[[noreturn]] void OnTerminate() {
  bool outOfMemory = false;
  if (std::exception_ptr error = std::current_exception()) {
    // Rethrowing is how the type of the escaped exception is learned; the catch-all keeps others
    // from leaving this handler, so they reach abort.
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    } catch (...) {
    }
  }
  RemoveTemporaryFiles();
  if (outOfMemory) {
    WriteError(programName);
    WriteError(": Out of memory\n");
    ::_exit(1);
  }
  std::abort();
}

}  // namespace

void InstallTerminationHandlers(const char* program) {
  if (program != nullptr) programName = program;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Each handler run blocks the other two signals as well, so one cleanup is not interrupted by
  // another.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  std::set_terminate(OnTerminate);
}

int RememberTemporaryFile(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    TemporarySlot& slot = temporaryFiles[i];
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path, length + 1);
    // The flag is set only after the whole path is in place, so a signal arriving during the copy
    // skips this slot instead of unlinking half a path.
    slot.used.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetTemporaryFile(int slot) {
  if (slot >= 0 && slot < kSlots) temporaryFiles[slot].used.store(false);
}

void RememberJobFile(const char* path, dev_t device, ino_t inode) {
  // Cleared first, so a signal during the update finds no job file rather than a mix of old path
  // and new identity; a path too long leaves it cleared.
  jobFileKnown.store(false);
  const std::size_t length = std::strlen(path);
  if (length >= kPathBytes) return;
  std::memcpy(jobFilePath, path, length + 1);
  jobFileDevice = device;
  jobFileInode = inode;
  jobFileKnown.store(true);
}

void SubmissionStarted() { submitting.store(true); }

void SubmissionEnded(bool accepted) {
  // Must come before submitting is cleared: a signal landing between the two stores would
  // otherwise end an accepted job with 128 + signal.
  if (accepted) jobAccepted.store(true);
  submitting.store(false);
  // A signal that came during the submission of a job now accepted.
  if (const int signal = pendingSignal.exchange(0); signal != 0) EndForSignal(signal);
}

int PendingTerminationSignal() { return pendingSignal.load(); }

void EndForSignal(int signal) {
  RemoveTemporaryFiles();
  if (jobAccepted.load()) {
    // The statement is with the print server: the job is done, as at its end.
    struct stat info {};
    if (jobFileKnown.load() && ::stat(jobFilePath, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_dev == jobFileDevice && info.st_ino == jobFileInode) {
      ::unlink(jobFilePath);
    }
    ::_exit(0);
  }
  ::_exit(128 + signal);
}

}  // namespace billprint
