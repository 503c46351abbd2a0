// SPDX-License-Identifier: Apache-2.0
#include "tests/hostile/print_server_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace billprint::hostile {
namespace {

using Clock = std::chrono::steady_clock;

// The last chunk of a chunked request body, which ends a document.
constexpr std::string_view kLastChunk = "\r\n0\r\n\r\n";

// The zeroed structure and the limit of one byte less than the array keep the path NUL-terminated.
// The path must fit within that limit.
sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// write may take just part of the bytes, so it is repeated from where it stopped. A size of 0
// succeeds without a call, which the release of a stall with no held bytes relies on.
bool WriteAll(int to, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(to, bytes + done, size - done);
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

// One client connection and its own connection to the server. It does not close its descriptors
// itself: Run does, and then clears open. Closed pairs stay in the vector and are skipped.
struct PrintServerProxy::Pair {
  int client = -1;
  int server = -1;
  std::size_t fromClient = 0;
  bool open = true;
  bool held = false;              // the client's bytes are not taken now
  Clock::time_point heldUntil{};  // ... until then
  std::string heldBytes;          // a document's end, held back
  std::string tail;               // the client's last bytes, to find a document's end
};

PrintServerProxy::PrintServerProxy(std::string socket, std::string serverSocket,
                                   ProxySettings settings)
    : socket_(std::move(socket)),
      serverSocket_(std::move(serverSocket)),
      settings_(std::move(settings)) {
  ::unlink(socket_.c_str());
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = Address(socket_);
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0) {
    // A failed setup leaves listener_ at -1 and starts no thread; the destructor checks for both.
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return;
  }
  // Started last, since Run uses the listener at once.
  thread_ = std::thread([this] { Run(); });
}

PrintServerProxy::~PrintServerProxy() {
  // Run sees the flag after at most one poll timeout if it is idle. The join comes before the
  // listener is closed, because the thread still polls it.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  ::unlink(socket_.c_str());
}

void PrintServerProxy::Strike() {
  // exchange lets the first call through and no other, so onFault runs at most once, on the
  // proxy's thread.
  if (struck_.exchange(true)) return;
  if (settings_.onFault) settings_.onFault();
}

// Takes what the client sent and passes it on as the fault allows; false
// when the pair is to be closed.
bool PrintServerProxy::FromClient(Pair& pair) {
  char buffer[16384];
  const ssize_t got = ::read(pair.client, buffer, sizeof buffer);
  // 0 means the client closed its end, a negative value an error; both close the pair.
  if (got <= 0) return false;
  std::string_view bytes(buffer, static_cast<std::size_t>(got));
  pair.fromClient += bytes.size();
  const bool watchEnd = settings_.fault == ProxyFault::HoldDocumentEnd ||
                        settings_.fault == ProxyFault::CloseAtDocumentEnd;
  // After the first strike, later documents pass through unchanged.
  if (watchEnd && !struck_) {
    // Keeps the last 7 bytes, the length of kLastChunk, across reads, so an end split between two
    // reads is still recognised.
    pair.tail = (pair.tail + std::string(bytes));
    if (pair.tail.size() > kLastChunk.size()) {
      pair.tail.erase(0, pair.tail.size() - kLastChunk.size());
    }
    if (pair.tail == kLastChunk) {
      // Everything but the document's end ("0" CR LF CR LF, as much of it as
      // came in this read) goes on; the end does not.
      const std::size_t endBytes = std::min<std::size_t>(bytes.size(), kLastChunk.size() - 2);
      const std::string_view before = bytes.substr(0, bytes.size() - endBytes);
      if (!WriteAll(pair.server, before.data(), before.size())) return false;
      // Called after the rest has been sent, so the server has everything but the end, or as much
      // of it as came earlier, when onFault runs.
      Strike();
      if (settings_.fault == ProxyFault::CloseAtDocumentEnd) return false;
      pair.heldBytes = std::string(bytes.substr(before.size()));
      pair.held = true;
      pair.heldUntil = Clock::now() + settings_.stall;
      return true;
    }
  }
  if (!WriteAll(pair.server, bytes.data(), bytes.size())) return false;
  if (settings_.fault == ProxyFault::StallAfterBytes && !struck_ &&
      pair.fromClient >= settings_.stallAfterBytes) {
    // The bytes that reached the limit have already been passed on, so heldBytes stays empty and
    // only later ones wait.
    pair.held = true;
    pair.heldUntil = Clock::now() + settings_.stall;
    Strike();
  }
  return true;
}

void PrintServerProxy::Run() {
  std::vector<Pair> pairs;
  std::vector<int> silentClients;
  while (!stop_) {
    // Rebuilt on each round: the listener first, then the client and server of each open pair.
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (Pair& pair : pairs) {
      if (!pair.open) continue;
      if (pair.held && Clock::now() >= pair.heldUntil) {
        pair.held = false;
        // The held end goes out before the client is read again, which keeps the bytes in order.
        if (!WriteAll(pair.server, pair.heldBytes.data(), pair.heldBytes.size())) {
          pair.open = false;
          ::close(pair.client);
          ::close(pair.server);
          continue;
        }
        pair.heldBytes.clear();
      }
      // A held client is not polled for input, so its bytes wait in the socket while the server's
      // answers still pass.
      fds.push_back({pair.client, static_cast<short>(pair.held ? 0 : POLLIN), 0});
      fds.push_back({pair.server, POLLIN, 0});
    }
    // The 10 ms timeout lets the loop notice stop_ and the end of a hold when no bytes arrive.
    if (::poll(fds.data(), fds.size(), 10) < 0) continue;
    if (fds[0].revents & POLLIN) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      if (settings_.fault == ProxyFault::Silent) {
        // Kept open but neither read nor answered until the proxy stops.
        silentClients.push_back(client);
        Strike();
        continue;
      }
      const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_un address = Address(serverSocket_);
      if (server >= 0 &&
          ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        Pair pair;
        pair.client = client;
        pair.server = server;
        pairs.push_back(std::move(pair));
      } else {
        ::close(client);
        if (server >= 0) ::close(server);
      }
      // A new pair has no entries in fds yet, so the relay loop below must wait for the next
      // round.
      continue;
    }
    // Walks fds in step with pairs. This works because both loops skip closed pairs by the same
    // test and no pair is added in between.
    std::size_t at = 1;
    for (Pair& pair : pairs) {
      if (!pair.open) continue;
      const short fromClient = fds[at].revents;
      const short fromServer = fds[at + 1].revents;
      at += 2;
      bool open = true;
      // A hang-up is handled by reading too: what is left comes first, then 0 closes the pair.
      if (fromClient & (POLLIN | POLLHUP)) open = FromClient(pair);
      if (open && (fromServer & (POLLIN | POLLHUP))) {
        char buffer[16384];
        const ssize_t got = ::read(pair.server, buffer, sizeof buffer);
        open = got > 0 && WriteAll(pair.client, buffer, static_cast<std::size_t>(got));
      }
      if (!open) {
        ::close(pair.client);
        ::close(pair.server);
        pair.open = false;
      }
    }
  }
  for (Pair& pair : pairs) {
    if (pair.open) {
      ::close(pair.client);
      ::close(pair.server);
    }
  }
  for (const int client : silentClients) ::close(client);
}

}  // namespace billprint::hostile
