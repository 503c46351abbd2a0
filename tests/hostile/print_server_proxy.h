// SPDX-License-Identifier: Apache-2.0
#pragma once
// A print server that misbehaves, for the tests: a unix socket that passes
// every connection on to the real server's socket, with one fault:
// - StallAfterBytes: once a client has sent stallAfterBytes bytes on one
//   connection (a document being handed over), its further bytes are not
//   taken for the stall's duration, then let through;
// - HoldDocumentEnd: the end of a document (the last chunk of a chunked
//   request) is held back for the stall's duration, then let through: the
//   client has sent everything and waits for an answer that does not come;
// - CloseAtDocumentEnd: at the end of a document the connection is closed
//   on both sides; the server never gets the document's end, the client
//   never gets an answer;
// - Silent: connections are taken and nothing is ever passed on or answered.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace billprint::hostile {

enum class ProxyFault { StallAfterBytes, HoldDocumentEnd, CloseAtDocumentEnd, Silent };

struct ProxySettings {
  ProxyFault fault = ProxyFault::StallAfterBytes;
  std::size_t stallAfterBytes = 64 * 1024;
  std::chrono::milliseconds stall{3000};
  // Runs on the proxy's thread when the fault first strikes.
  std::function<void()> onFault;
};

class PrintServerProxy {
 public:
  PrintServerProxy(std::string socket, std::string serverSocket, ProxySettings settings);
  ~PrintServerProxy();
  PrintServerProxy(const PrintServerProxy&) = delete;
  PrintServerProxy& operator=(const PrintServerProxy&) = delete;

  const std::string& Socket() const { return socket_; }
  bool Listening() const { return listener_ >= 0; }
  // The fault has struck (for Silent: a client has connected).
  bool Struck() const { return struck_; }

 private:
  struct Pair;
  void Run();
  void Strike();
  bool FromClient(Pair& pair);

  std::string socket_;
  std::string serverSocket_;
  ProxySettings settings_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> struck_{false};
  std::thread thread_;
};

}  // namespace billprint::hostile
