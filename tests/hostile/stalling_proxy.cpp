/*
 * Relays bytes between clients and the real server's unix socket on a single thread, and holds
 * back one client for a while. The constructor opens the listening socket and starts Run, which
 * polls the listener and both ends of every open pair, and moves data with Pass. Once a client's
 * byte count reaches the threshold, Run stops polling that client for input until the stall ends,
 * while replies and other connections go on. The destructor sets the stop flag and joins the
 * thread before it closes the listener.
 */
#include "tests/hostile/stalling_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace billprint::hostile {
namespace {

using Clock = std::chrono::steady_clock;

// The zeroed struct and the size less one keep the path terminated; a path must fit in that space
// to arrive whole.
sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// A closed pair stays in the vector with open false, so the index of the held pair remains valid.
struct Pair {
  int client;
  int server;
  std::size_t fromClient = 0;
  bool open = true;
};

// Passes what is waiting on from to to; false when from has closed.
bool Pass(int from, int to, std::size_t* counted) {
  char buffer[16384];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  std::size_t done = 0;
  // A write may take fewer bytes than asked, so the rest is offered again.
  while (done < static_cast<std::size_t>(got)) {
    const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got) - done);
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  if (counted != nullptr) *counted += done;
  return true;
}

}  // namespace

StallingProxy::StallingProxy(std::string socket, std::string serverSocket,
                             std::size_t stallAfterBytes, std::chrono::milliseconds stall,
                             std::function<void()> onStall)
    : socket_(std::move(socket)),
      serverSocket_(std::move(serverSocket)),
      stallAfterBytes_(stallAfterBytes),
      stall_(stall),
      onStall_(std::move(onStall)) {
  ::unlink(socket_.c_str());
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = Address(socket_);
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0) {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    return;
  }
  // Started last, once the listener and the settings that Run reads are in place.
  thread_ = std::thread([this] { Run(); });
}

StallingProxy::~StallingProxy() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  ::unlink(socket_.c_str());
}

void StallingProxy::Run() {
  std::vector<Pair> pairs;
  Clock::time_point stallEnds{};
  std::size_t stalling = static_cast<std::size_t>(-1);  // the index of the held pair
  while (!stop_) {
    std::vector<pollfd> fds{{listener_, POLLIN, 0}};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const Pair& pair = pairs[i];
      if (!pair.open) continue;
      const bool held = i == stalling && Clock::now() < stallEnds;
      // With no events requested poll still reports a hang-up, so a held client that goes away is
      // noticed.
      fds.push_back({pair.client, static_cast<short>(held ? 0 : POLLIN), 0});
      fds.push_back({pair.server, POLLIN, 0});
    }
    // The 10 ms timeout lets the loop see the stop flag and the stall's end when no data moves.
    if (::poll(fds.data(), fds.size(), 10) < 0) continue;
    if (fds[0].revents & POLLIN) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_un address = Address(serverSocket_);
      if (client >= 0 && server >= 0 &&
          ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        pairs.push_back(Pair{client, server});
      } else {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
      }
      // The new pair has no entries in fds yet; data waiting on other pairs is reported again by
      // the next poll.
      continue;
    }
    std::size_t at = 1;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& pair = pairs[i];
      if (!pair.open) continue;
      const short fromClient = fds[at].revents;
      const short fromServer = fds[at + 1].revents;
      // Advances only for open pairs, matching how fds was filled: if pair 1 of 0 to 2 is closed,
      // pair 2 is at 3 and 4.
      at += 2;
      bool open = true;
      if (fromClient & (POLLIN | POLLHUP)) open = Pass(pair.client, pair.server, &pair.fromClient);
      if (open && (fromServer & (POLLIN | POLLHUP))) open = Pass(pair.server, pair.client, nullptr);
      if (!open) {
        ::close(pair.client);
        ::close(pair.server);
        pair.open = false;
        continue;
      }
      // Strikes once per proxy, after a whole chunk: with a threshold of 20000, two full reads
      // make it 32768.
      if (!stalled_ && pair.fromClient >= stallAfterBytes_) {
        stalled_ = true;
        stalling = i;
        stallEnds = Clock::now() + stall_;
        if (onStall_) onStall_();
      }
    }
  }
  for (Pair& pair : pairs) {
    if (pair.open) {
      ::close(pair.client);
      ::close(pair.server);
    }
  }
}

}  // namespace billprint::hostile
