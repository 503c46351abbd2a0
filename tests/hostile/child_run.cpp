// SPDX-License-Identifier: Apache-2.0
#include "tests/hostile/child_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace billprint::hostile {

namespace {

// The second field of /proc/self/statm is the resident page count, so it is multiplied by the page
// size to give bytes. If the file cannot be read, the result is 0.
long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  long long resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// A pipe may take only part of the text per call, so this goes on from where the last write
// stopped. An error other than an interruption ends it silently.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// key, value pairs as "<key size> <value size>\n<key><value>".
std::string Encode(const std::map<std::string, std::string>& values) {
  std::string out;
  for (const auto& [key, value] : values) {
    // The sizes come first so that the reader needs no separator: key "a" with value "bc" becomes
    // "1 2\nabc".
    out += std::to_string(key.size()) + " " + std::to_string(value.size()) + "\n" + key + value;
  }
  return out;
}

// Stops at the first header that does not parse or pair that runs past the end, and keeps the
// pairs before it.
std::map<std::string, std::string> Decode(const std::string& in) {
  std::map<std::string, std::string> values;
  std::size_t at = 0;
  while (at < in.size()) {
    std::size_t keySize = 0;
    std::size_t valueSize = 0;
    int used = 0;
    // %n stores the characters consumed and does not count as a conversion, hence 2. For "1
    // 2\nabc" used becomes 4.
    if (std::sscanf(in.c_str() + at, "%zu %zu\n%n", &keySize, &valueSize, &used) != 2) break;
    at += static_cast<std::size_t>(used);
    if (at + keySize + valueSize > in.size()) break;
    values[in.substr(at, keySize)] = in.substr(at + keySize, valueSize);
    at += keySize + valueSize;
  }
  return values;
}

}  // namespace

bool BuiltWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

ChildReport RunInChild(const ChildWork& work, int timeLimitSeconds) {
  ChildReport report;
  int fds[2];
  if (::pipe(fds) != 0) {
    report.failure = "pipe failed";
    return report;
  }
  // Output still buffered here would be copied into the child and written twice, since the child
  // flushes too.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    report.failure = "fork failed";
    return report;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // Taken after the fork, so that memory inherited from the parent is not counted as growth of
    // the work.
    const long long start = ResidentBytes();
    std::map<std::string, std::string> values = work();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the factor 1024 before the start size in bytes is taken
    // off.
    values["peak-growth"] = std::to_string(usage.ru_maxrss * 1024LL - start);
    WriteAll(fds[1], Encode(values));
    ::close(fds[1]);
    // Leave without running the test program's exit handlers twice.
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(fds[1]);

  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
  bool timedOut = false;
  // The pipe is drained before waitpid: a child with more to say than the pipe holds would block
  // in write and never exit.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{fds[0], POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll that timed out goes round once more, and the deadline check above then ends the loop.
    if (ready <= 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero is end of file: the child has closed its end, by finishing or by dying.
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested first, because the SIGKILL sent above would otherwise be reported as the child's own
  // crash.
  if (timedOut) {
    report.failure = "no result within " + std::to_string(timeLimitSeconds) + " s (a hang)";
  } else if (WIFSIGNALED(status)) {
    report.failure = std::string("killed by signal ") + ::strsignal(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report.failure = "exited with status " + std::to_string(WEXITSTATUS(status));
  } else {
    report.finished = true;
    report.values = Decode(received);
    report.peakGrowthBytes = std::stoll(report.values["peak-growth"]);
  }
  return report;
}

}  // namespace billprint::hostile
