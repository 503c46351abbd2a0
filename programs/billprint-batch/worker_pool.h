// SPDX-License-Identifier: Apache-2.0
#pragma once
// The worker processes of a run. Each one renders a job at a time; a worker
// that dies (a crash, the out-of-memory killer), or is killed for taking
// longer than the job time limit, fails only its own job and is replaced for
// the next one. Workers start when the first job needs them. The PDFs they
// finish are put on disk and in place by the pool, a group at a time
// (commit_group.h): a job is finished only then.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "programs/billprint-batch/batch_report.h"
#include "programs/billprint-batch/commit_group.h"
#include "programs/billprint-batch/render_worker.h"

namespace billprint {

class WorkerPool {
 public:
  // jobTimeoutSeconds: a job that takes longer fails and its worker is
  // killed; 0 for no limit. groupFiles: finished PDFs held at most before
  // they are put on disk together.
  WorkerPool(int count, WorkerSettings settings, int jobTimeoutSeconds,
             std::size_t groupFiles = kCommitGroupFiles);
  // Ends the workers as Stop does, without SIGTERM: idle workers end when
  // their requests end. Finished PDFs still held are dropped, unnamed.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // A worker without a job, -1 when all are busy.
  int IdleWorker() const;
  // Whether any job is still to finish: being rendered, or held to be put on
  // disk.
  bool Busy() const;
  // Hands the job to worker slot (a fresh worker when the one there has
  // died); outcome carries the job's names and is completed when the worker
  // answers. False (and outcome failed) when no worker process could take it.
  bool Send(int slot, const RenderRequest& request, JobOutcome& outcome);
  // Waits until a busy worker answers or ends, a job runs out of time, the
  // finished PDFs held have waited their time, or a stop signal comes, and
  // appends the finished jobs to done. With no job being rendered, puts the
  // PDFs held on disk at once.
  void Collect(std::vector<JobOutcome>& done);
  // Puts the finished PDFs held on disk and in place now, their jobs
  // appended to done (before the run waits for something else than its
  // workers, so that no statement waits with it).
  void CommitHeld(std::vector<JobOutcome>& done);
  // Ends every worker: closes their requests, sends SIGTERM, reads the
  // answers they still give, and kills with SIGKILL those not ended after a
  // grace period. Appends every job they had to done: as the worker answered
  // (a finished PDF is put in place and printed), otherwise failed.
  void Stop(std::vector<JobOutcome>& done);

 private:
  struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
    bool busy = false;
    JobOutcome job;
    std::string partPath;  // the job's temporary name template (PartPathFor)
    std::chrono::steady_clock::time_point started;
  };

  bool Spawn(Worker& worker);
  bool StillThere(Worker& worker);
  void ReadFrom(Worker& worker, std::vector<JobOutcome>& done, const std::string& ifEnded);
  std::string Reap(Worker& worker);
  void KillForTime(Worker& worker, std::vector<JobOutcome>& done);
  void EndAll(bool terminate, std::vector<JobOutcome>& done);
  static void Close(Worker& worker);

  WorkerSettings settings_;
  std::chrono::seconds jobTimeout_;
  std::vector<Worker> workers_;
  CommitGroup held_;
};

}  // namespace billprint
