// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/billprint-batch/stop_signals.h"
#include "programs/billprint-batch/worker_channel.h"

namespace billprint {
namespace {

using Clock = std::chrono::steady_clock;

// How long stopping workers may take to answer and end before they are killed.
constexpr std::chrono::seconds kStopGrace{5};

const char kStoppedMidway[] = "stopped before the statement was complete";

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int MillisecondsUntil(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& number) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number);
  return result.ec == std::errc() && result.ptr == end;
}

// Waits until the worker has ended, again after a signal; returns what
// waitpid returned (the pid, or -1).
pid_t WaitForExit(pid_t pid, int& status) {
  pid_t got;
  while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return got;
}

std::string HowItEnded(pid_t got, pid_t pid, int status) {
  if (got == pid && WIFSIGNALED(status)) {
    return "the worker rendering it ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  if (got == pid && WIFEXITED(status)) {
    return "the worker rendering it ended with status " + std::to_string(WEXITSTATUS(status));
  }
  return "the worker rendering it ended";
}

}  // namespace

WorkerPool::WorkerPool(int count, WorkerSettings settings, int jobTimeoutSeconds,
                       std::size_t groupFiles)
    : settings_(std::move(settings)),
      jobTimeout_(jobTimeoutSeconds),
      workers_(static_cast<std::size_t>(count)),
      held_(groupFiles) {}

WorkerPool::~WorkerPool() {
  std::vector<JobOutcome> unreported;
  EndAll(false, unreported);
}

int WorkerPool::IdleWorker() const {
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    if (!workers_[i].busy) return static_cast<int>(i);
  }
  return -1;
}

bool WorkerPool::Busy() const {
  return !held_.Empty() ||
         std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.busy; });
}

void WorkerPool::CommitHeld(std::vector<JobOutcome>& done) {
  if (!held_.Empty()) held_.Commit(done);
}

bool WorkerPool::Spawn(Worker& worker) {
  int requests[2];
  int outcomes[2];
  if (pipe2(requests, O_CLOEXEC) != 0) return false;
  // A socket, not a pipe: a finished PDF comes back over it as an open file.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, outcomes) != 0) {
    close(requests[0]);
    close(requests[1]);
    return false;
  }
  std::fflush(nullptr);  // nothing buffered may be written twice
  pid_t pid;
  {
    // The worker starts with the stop signals held back and lets them
    // through once its own handlers are in place.
    StopSignalsHeld held;
    pid = fork();
    if (pid == 0) {
      close(requests[1]);
      close(outcomes[0]);
      RunWorker(requests[0], outcomes[1], settings_);
    }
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

// Whether an idle worker is still there to take a job; one that has ended
// (killed, say) is cleared away, so that no job is blamed for its end.
bool WorkerPool::StillThere(Worker& worker) {
  int status = 0;
  if (waitpid(worker.pid, &status, WNOHANG) == worker.pid) {
    Close(worker);
    worker.pid = -1;
    return false;
  }
  // Its end of the pipe closed: it is ending.
  pollfd end{worker.fromWorker, POLLIN, 0};
  if (poll(&end, 1, 0) > 0 && (end.revents & (POLLHUP | POLLERR)) != 0) {
    Reap(worker);
    return false;
  }
  return true;
}

bool WorkerPool::Send(int slot, const RenderRequest& request, JobOutcome& outcome) {
  Worker& worker = workers_[static_cast<std::size_t>(slot)];
  if (worker.pid >= 0) StillThere(worker);
  // A worker that ends just as the job is handed over leaves the pipe
  // unread: the job goes to a fresh one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (worker.pid < 0 && !Spawn(worker)) {
      outcome.status = JobStatus::Failed;
      outcome.message = std::string("Cannot start a worker process: ") + std::strerror(errno);
      return false;
    }
    if (WriteMessage(worker.toWorker, {request.jobPath, request.pdfPath, request.partPath})) {
      worker.job = outcome;
      worker.partPath = request.partPath;
      worker.started = Clock::now();
      worker.busy = true;
      return true;
    }
    Reap(worker);
  }
  outcome.status = JobStatus::Failed;
  outcome.message = "no worker process took the job";
  return false;
}

void WorkerPool::Close(Worker& worker) {
  if (worker.toWorker >= 0) close(worker.toWorker);
  if (worker.fromWorker >= 0) close(worker.fromWorker);
  worker.toWorker = worker.fromWorker = -1;
}

// Waits for a worker that has ended (or is ending) and says how it ended.
std::string WorkerPool::Reap(Worker& worker) {
  Close(worker);
  int status = 0;
  const pid_t got = WaitForExit(worker.pid, status);
  const std::string how = HowItEnded(got, worker.pid, status);
  worker.pid = -1;
  return how;
}

// Reads one message (or the end) of a worker whose pipe is ready. ifEnded:
// what a job the worker leaves unanswered failed of; empty for how the
// worker ended.
void WorkerPool::ReadFrom(Worker& worker, std::vector<JobOutcome>& done,
                          const std::string& ifEnded) {
  int pdfFd = -1;
  const auto message = ReadMessage(worker.fromWorker, &pdfFd);
  if (!worker.busy) {
    if (pdfFd >= 0) close(pdfFd);
    if (!message) Reap(worker);  // an idle worker ended
    return;
  }
  JobOutcome outcome = worker.job;
  int pages = 0;
  if (message && message->size() == 12 && ParseNumber((*message)[1], pages)) {
    outcome.status = JobStatusNamed((*message)[0]).value_or(JobStatus::Failed);
    outcome.pages = outcome.status == JobStatus::Printed ? pages : -1;
    outcome.message = (*message)[2];
    if (outcome.status == JobStatus::Printed) {
      outcome.sha256 = (*message)[4];
      outcome.bytes = std::strtoll((*message)[5].c_str(), nullptr, 10);
      outcome.jobSha256 = (*message)[6];
      outcome.header.known = true;
      outcome.header.account = (*message)[7];
      outcome.header.investor = (*message)[8];
      outcome.header.periodStart = (*message)[9];
      outcome.header.periodEnd = (*message)[10];
      outcome.header.layout = (*message)[11];
    }
  } else {
    // Ended without answering: whatever it had written has no name and is
    // gone with it.
    const std::string how = Reap(worker);
    outcome.status = JobStatus::Failed;
    outcome.pages = -1;
    outcome.message = ifEnded.empty() ? how : ifEnded;
  }
  outcome.ms = MillisecondsSince(worker.started);
  worker.busy = false;
  if (outcome.status != JobStatus::Printed) {
    if (pdfFd >= 0) close(pdfFd);
    done.push_back(std::move(outcome));
    return;
  }
  if (pdfFd < 0) {
    // The descriptor did not reach the run (no room for one more file).
    outcome.status = JobStatus::Failed;
    outcome.pages = -1;
    outcome.message = "the finished PDF did not reach the run (too many open files)";
    done.push_back(std::move(outcome));
    return;
  }
  auto pdf = OutputFile::Adopt({pdfFd, (*message)[3]}, outcome.pdf, "PDF file", worker.partPath);
  held_.Add(std::move(outcome), std::move(pdf), done);
}

// Kills a worker whose job ran out of time, and ends that job with what the
// worker had said of it.
void WorkerPool::KillForTime(Worker& worker, std::vector<JobOutcome>& done) {
  kill(worker.pid, SIGKILL);
  const std::string why = "took longer than " + std::to_string(jobTimeout_.count()) +
                          " s (--job-timeout); its worker was killed";
  while (worker.busy) ReadFrom(worker, done, why);
  if (worker.pid >= 0) Reap(worker);
}

void WorkerPool::Collect(std::vector<JobOutcome>& done) {
  std::vector<pollfd> waits;
  std::vector<Worker*> owners;
  std::optional<Clock::time_point> firstDeadline;
  if (!held_.Empty()) firstDeadline = held_.Deadline();
  for (Worker& worker : workers_) {
    if (!worker.busy) continue;
    waits.push_back({worker.fromWorker, POLLIN, 0});
    owners.push_back(&worker);
    if (jobTimeout_.count() > 0) {
      const auto deadline = worker.started + jobTimeout_;
      if (!firstDeadline || deadline < *firstDeadline) firstDeadline = deadline;
    }
  }
  if (waits.empty()) {
    CommitHeld(done);  // nothing more joins the group now
    return;
  }
  int ready;
  {
    // A stop signal that comes after this check still ends the wait.
    StopSignalsHeld held;
    if (StopRequested()) return;
    timespec timeout{};
    if (firstDeadline) {
      const int ms = MillisecondsUntil(*firstDeadline);
      timeout = {ms / 1000, (ms % 1000) * 1'000'000L};
    }
    ready = ppoll(waits.data(), waits.size(), firstDeadline ? &timeout : nullptr, &held.Before());
  }
  if (ready < 0) return;  // EINTR: a signal came
  for (std::size_t i = 0; i < waits.size(); ++i) {
    if (waits[i].revents != 0) ReadFrom(*owners[i], done, {});
  }
  held_.CommitIfDue(done);
  if (jobTimeout_.count() == 0) return;
  const auto now = Clock::now();
  for (Worker& worker : workers_) {
    if (worker.busy && now >= worker.started + jobTimeout_) KillForTime(worker, done);
  }
}

void WorkerPool::Stop(std::vector<JobOutcome>& done) {
  EndAll(true, done);
  // The statements finished before the stop are whole: they are put in
  // place and reported.
  CommitHeld(done);
}

void WorkerPool::EndAll(bool terminate, std::vector<JobOutcome>& done) {
  for (Worker& worker : workers_) {
    if (worker.pid < 0) continue;
    // An idle worker ends at the end of its requests, a busy one once it
    // has answered for its job.
    close(worker.toWorker);
    worker.toWorker = -1;
    if (terminate) kill(worker.pid, SIGTERM);
  }
  const auto graceEnds = Clock::now() + kStopGrace;
  bool killed = false;
  for (;;) {
    std::vector<pollfd> waits;
    std::vector<Worker*> owners;
    for (Worker& worker : workers_) {
      if (worker.pid < 0) continue;
      waits.push_back({worker.fromWorker, POLLIN, 0});
      owners.push_back(&worker);
    }
    if (waits.empty()) return;
    const int ready = poll(waits.data(), waits.size(), killed ? -1 : MillisecondsUntil(graceEnds));
    if (ready < 0) continue;  // EINTR
    if (ready == 0) {
      // Stopped (SIGSTOP), stuck, or too slow to answer.
      for (Worker* worker : owners) kill(worker->pid, SIGKILL);
      killed = true;
      continue;
    }
    for (std::size_t i = 0; i < waits.size(); ++i) {
      if (waits[i].revents != 0) ReadFrom(*owners[i], done, terminate ? kStoppedMidway : "");
    }
  }
}

}  // namespace billprint
