#include "programs/billprint-batch/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "programs/billprint-batch/worker_channel.h"

namespace billprint {
namespace {

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// Waits until the worker has ended, again after a signal; returns what
// waitpid returned (the pid, or -1).
pid_t WaitForExit(pid_t pid, int& status) {
  pid_t got;
  while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return got;
}

}  // namespace

WorkerPool::WorkerPool(int count, WorkerSettings settings)
    : settings_(std::move(settings)), workers_(static_cast<std::size_t>(count)) {}

WorkerPool::~WorkerPool() {
  for (Worker& worker : workers_) {
    if (worker.pid < 0) continue;
    Close(worker);  // an idle worker ends when its request pipe closes
    int status = 0;
    WaitForExit(worker.pid, status);
  }
}

int WorkerPool::IdleWorker() const {
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    if (!workers_[i].busy) return static_cast<int>(i);
  }
  return -1;
}

bool WorkerPool::Busy() const {
  for (const Worker& worker : workers_) {
    if (worker.busy) return true;
  }
  return false;
}

bool WorkerPool::Spawn(Worker& worker) {
  int requests[2];
  int outcomes[2];
  if (pipe2(requests, O_CLOEXEC) != 0) return false;
  if (pipe2(outcomes, O_CLOEXEC) != 0) {
    close(requests[0]);
    close(requests[1]);
    return false;
  }
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = fork();
  if (pid == 0) {
    close(requests[1]);
    close(outcomes[0]);
    RunWorker(requests[0], outcomes[1], settings_);
  }
  close(requests[0]);
  close(outcomes[1]);
  if (pid < 0) {
    close(requests[1]);
    close(outcomes[0]);
    return false;
  }
  worker.pid = pid;
  worker.toWorker = requests[1];
  worker.fromWorker = outcomes[0];
  return true;
}

bool WorkerPool::Send(int slot, const RenderRequest& request, JobOutcome& outcome) {
  Worker& worker = workers_[static_cast<std::size_t>(slot)];
  if (worker.pid < 0 && !Spawn(worker)) {
    outcome.status = "failed";
    outcome.message = std::string("Cannot start a worker process: ") + std::strerror(errno);
    return false;
  }
  worker.job = outcome;
  worker.started = std::chrono::steady_clock::now();
  worker.busy = true;
  if (!WriteMessage(worker.toWorker, {request.jobPath, request.pdfPath, request.partPath})) {
    // The worker is gone; Collect finds its end and fails the job.
  }
  return true;
}

void WorkerPool::Close(Worker& worker) {
  if (worker.toWorker >= 0) close(worker.toWorker);
  if (worker.fromWorker >= 0) close(worker.fromWorker);
  worker.toWorker = worker.fromWorker = -1;
}

// Waits for a worker that has ended and says how.
void WorkerPool::Reap(Worker& worker, std::string& why) {
  Close(worker);
  int status = 0;
  const pid_t got = WaitForExit(worker.pid, status);
  if (got == worker.pid && WIFSIGNALED(status)) {
    why = "the worker rendering it ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
          strsignal(WTERMSIG(status)) + ")";
  } else if (got == worker.pid && WIFEXITED(status)) {
    why = "the worker rendering it ended with status " + std::to_string(WEXITSTATUS(status));
  } else {
    why = "the worker rendering it ended";
  }
  worker.pid = -1;
}

void WorkerPool::Collect(std::vector<JobOutcome>& done) {
  std::vector<pollfd> waits;
  std::vector<Worker*> owners;
  for (Worker& worker : workers_) {
    if (!worker.busy) continue;
    waits.push_back({worker.fromWorker, POLLIN, 0});
    owners.push_back(&worker);
  }
  if (waits.empty()) return;
  if (poll(waits.data(), waits.size(), -1) <= 0) return;  // EINTR: a signal came
  for (std::size_t i = 0; i < waits.size(); ++i) {
    if (waits[i].revents == 0) continue;
    Worker& worker = *owners[i];
    JobOutcome outcome = worker.job;
    const auto message = ReadMessage(worker.fromWorker);
    if (message && message->size() == 3) {
      outcome.status = (*message)[0];
      outcome.pages = std::stoi((*message)[1]);
      outcome.message = (*message)[2];
      if (outcome.status != "printed") outcome.pages = -1;
    } else {
      outcome.status = "failed";
      Reap(worker, outcome.message);
    }
    outcome.ms = MillisecondsSince(worker.started);
    worker.busy = false;
    done.push_back(std::move(outcome));
  }
}

void WorkerPool::Stop(std::vector<JobOutcome>& done) {
  for (Worker& worker : workers_) {
    if (worker.pid >= 0) kill(worker.pid, SIGTERM);
  }
  for (Worker& worker : workers_) {
    if (worker.pid < 0) continue;
    int status = 0;
    WaitForExit(worker.pid, status);
    worker.pid = -1;
    if (worker.busy) {
      // A job finished just before the stop still has its answer in the pipe.
      JobOutcome outcome = worker.job;
      const auto message = ReadMessage(worker.fromWorker);
      if (message && message->size() == 3) {
        outcome.status = (*message)[0];
        outcome.pages = outcome.status == "printed" ? std::stoi((*message)[1]) : -1;
        outcome.message = (*message)[2];
      } else {
        outcome.status = "failed";
        outcome.message = "stopped before the statement was complete";
      }
      outcome.ms = MillisecondsSince(worker.started);
      worker.busy = false;
      done.push_back(std::move(outcome));
    }
    Close(worker);
  }
}

}  // namespace billprint
