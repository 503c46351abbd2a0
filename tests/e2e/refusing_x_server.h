// SPDX-License-Identifier: Apache-2.0
#pragma once
// A stand-in X server on a free display number that lets the first client in
// (it answers the connection setup with success) and refuses every later one
// (it reads the setup request and closes the connection), as a loaded X server
// may. It serves one connection at a time, on a thread of its own.
#include <atomic>
#include <string>
#include <thread>

namespace billprint::e2e {

class RefusingXServer {
 public:
  RefusingXServer();
  ~RefusingXServer();
  RefusingXServer(const RefusingXServer&) = delete;
  RefusingXServer& operator=(const RefusingXServer&) = delete;

  // ":N"; empty when no socket could be made (then the test cannot run).
  const std::string& Display() const { return display_; }
  // Connections served so far: let in and refused.
  int Admitted() const { return admitted_; }
  int Refused() const { return refused_; }

 private:
  void Serve();
  // Reads the client's setup request and answers it; false when the server stops.
  bool Answer(int connection, bool admit);
  // Blocks until fd is readable; false when the server is told to stop.
  bool WaitReadable(int fd) const;

  std::string display_;
  std::string socketPath_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<int> admitted_{0};
  std::atomic<int> refused_{0};
  std::thread thread_;
};

}  // namespace billprint::e2e
