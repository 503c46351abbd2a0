// SPDX-License-Identifier: Apache-2.0
#pragma once
// The signals that stop a run (SIGINT, SIGTERM, SIGHUP): the run only notes
// that one came and stops at its next step. They are held back while a
// worker is forked, so that a worker never runs with the run's handler, and
// while the run decides to wait, so that a signal cannot slip in between.
#include <signal.h>

namespace billprint {

const sigset_t& StopSignalSet();

// Installs the run's handlers (without SA_RESTART: a blocking call returns
// at once) and ignores SIGPIPE (a worker that died is found by its pipe).
void CatchStopSignals();
bool StopRequested();

// Holds the stop signals back for the object's life; a signal that came
// meanwhile is handled when it goes.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
  // The mask from before: pselect/ppoll wait with it, so that a stop signal
  // ends the wait however late it comes.
  const sigset_t& Before() const { return before_; }

 private:
  sigset_t before_;
};

}  // namespace billprint
