// SPDX-License-Identifier: Apache-2.0
#pragma once
// The worker processes of a run. Each one renders a job at a time; a worker
// that dies (a crash, the out-of-memory killer), or is killed for taking
// longer than the job time limit, fails only its own job and is replaced for
// the next one. Workers start when the first job needs them.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "programs/billprint-batch/batch_report.h"
#include "programs/billprint-batch/render_worker.h"

namespace billprint {

class WorkerPool {
 public:
  // jobTimeoutSeconds: a job that takes longer fails and its worker is
  // killed; 0 for no limit.
  WorkerPool(int count, WorkerSettings settings, int jobTimeoutSeconds);
  // Ends the workers as Stop does, without SIGTERM: idle workers end when
  // their requests end.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // A worker without a job, -1 when all are busy.
  int IdleWorker() const;
  bool Busy() const;
  // Hands the job to worker slot (a fresh worker when the one there has
  // died); outcome carries the job's names and is completed when the worker
  // answers. False (and outcome failed) when no worker process could take it.
  bool Send(int slot, const RenderRequest& request, JobOutcome& outcome);
  // Waits until a busy worker answers or ends, a job runs out of time, or a
  // stop signal comes, and appends the finished jobs to done.
  void Collect(std::vector<JobOutcome>& done);
  // Ends every worker: closes their requests, sends SIGTERM, reads the
  // answers they still give, and kills with SIGKILL those not ended after a
  // grace period. Appends every job they had to done: as the worker answered
  // (a PDF already in place is printed), otherwise failed.
  void Stop(std::vector<JobOutcome>& done);

 private:
  struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
    bool busy = false;
    JobOutcome job;
    std::chrono::steady_clock::time_point started;
    std::optional<FinishedPdf> renaming;  // the job's PDF, about to be in place
  };

  bool Spawn(Worker& worker);
  bool StillThere(Worker& worker);
  void ReadFrom(Worker& worker, std::vector<JobOutcome>& done, const std::string& ifEnded);
  JobOutcome Unanswered(const Worker& worker, const std::string& why) const;
  std::string Reap(Worker& worker);
  void KillForTime(Worker& worker, std::vector<JobOutcome>& done);
  void EndAll(bool terminate, std::vector<JobOutcome>& done);
  static void Close(Worker& worker);

  WorkerSettings settings_;
  std::chrono::seconds jobTimeout_;
  std::vector<Worker> workers_;
};

}  // namespace billprint
