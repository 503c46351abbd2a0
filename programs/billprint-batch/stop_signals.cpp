// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace billprint {
namespace {

// The handler does nothing but set this flag, as little else is allowed inside a signal handler;
// the run polls it through StopRequested. It is never cleared, so one signal stops the run for
// good.
volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

sigset_t MakeStopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

const sigset_t& StopSignalSet() {
  static const sigset_t set = MakeStopSignalSet();
  return set;
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return g_stopRequested != 0; }

StopSignalsHeld::StopSignalsHeld() { sigprocmask(SIG_BLOCK, &StopSignalSet(), &before_); }

// Restores the earlier mask instead of unblocking, so a nested hold leaves the outer one in force.
StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace billprint
