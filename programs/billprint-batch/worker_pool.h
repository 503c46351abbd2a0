#pragma once
// The worker processes of a run. Each one renders a job at a time; a worker
// that dies (a crash, the out-of-memory killer) fails only its own job and is
// replaced for the next one. Workers start when the first job needs them.
#include <sys/types.h>

#include <chrono>
#include <vector>

#include "programs/billprint-batch/batch_report.h"
#include "programs/billprint-batch/render_worker.h"

namespace billprint {

class WorkerPool {
 public:
  WorkerPool(int count, WorkerSettings settings);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // A worker without a job, -1 when all are busy.
  int IdleWorker() const;
  bool Busy() const;
  // Hands the job to worker slot; outcome carries the job's names and is
  // completed when the worker answers. False (and outcome failed) when no
  // worker process could be started.
  bool Send(int slot, const RenderRequest& request, JobOutcome& outcome);
  // Waits until at least one busy worker answers or ends (or a signal comes)
  // and appends the finished jobs to done.
  void Collect(std::vector<JobOutcome>& done);
  // Asks every worker to stop; the jobs they were rendering are appended to
  // done as failed (their part files are removed by the workers).
  void Stop(std::vector<JobOutcome>& done);

 private:
  struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
    bool busy = false;
    JobOutcome job;
    std::chrono::steady_clock::time_point started;
  };

  bool Spawn(Worker& worker);
  void Reap(Worker& worker, std::string& why);
  static void Close(Worker& worker);

  WorkerSettings settings_;
  std::vector<Worker> workers_;
};

}  // namespace billprint
