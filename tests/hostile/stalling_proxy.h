#pragma once
// A slowed print server for the tests: a unix socket that passes every
// connection on to the real server's socket, and once a client has sent a
// given number of bytes on one connection (a document being handed over) it
// stops taking that client's bytes for a while, so the client waits with its
// job half sent, and then lets them through.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace billprint::hostile {

class StallingProxy {
 public:
  // onStall runs on the proxy's thread when the stall begins.
  StallingProxy(std::string socket, std::string serverSocket, std::size_t stallAfterBytes,
                std::chrono::milliseconds stall, std::function<void()> onStall = {});
  ~StallingProxy();
  StallingProxy(const StallingProxy&) = delete;
  StallingProxy& operator=(const StallingProxy&) = delete;

  const std::string& Socket() const { return socket_; }
  bool Listening() const { return listener_ >= 0; }
  bool Stalled() const { return stalled_; }

 private:
  void Run();

  std::string socket_;
  std::string serverSocket_;
  std::size_t stallAfterBytes_;
  std::chrono::milliseconds stall_;
  std::function<void()> onStall_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stalled_{false};
  std::thread thread_;
};

}  // namespace billprint::hostile
