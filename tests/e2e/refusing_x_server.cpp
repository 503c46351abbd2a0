// SPDX-License-Identifier: Apache-2.0
#include "tests/e2e/refusing_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace billprint::e2e {
namespace {

constexpr const char* kSocketFolder = "/tmp/.X11-unix";

void Put16(std::vector<unsigned char>& out, std::uint16_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xff));
  out.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<unsigned char>((value >> shift) & 0xff));
  }
}

std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// A setup success with no vendor, formats or screens: enough for a client
// that connects and disconnects.
std::vector<unsigned char> SuccessReply() {
  std::vector<unsigned char> reply = {1, 0};
  Put16(reply, 11);  // protocol 11.0
  Put16(reply, 0);
  Put16(reply, 8);           // 32 bytes follow
  Put32(reply, 0);           // release
  Put32(reply, 0x00200000);  // resource id base
  Put32(reply, 0x001fffff);  // resource id mask
  Put32(reply, 0);           // motion buffer size
  Put16(reply, 0);           // vendor length
  Put16(reply, 0xffff);      // maximum request length
  reply.insert(reply.end(), {0, 0, 0, 0, 32, 32, 8, 255, 0, 0, 0, 0});
  return reply;
}

}  // namespace

RefusingXServer::RefusingXServer() {
  ::mkdir(kSocketFolder, 01777);
  if (::pipe2(stop_, O_CLOEXEC) != 0) return;
  for (int n = 200; n < 1000 && listener_ < 0; ++n) {
    const std::string path = std::string(kSocketFolder) + "/X" + std::to_string(n);
    if (std::filesystem::exists(path) ||
        std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      continue;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 8) != 0) {
      ::close(fd);
      continue;
    }
    listener_ = fd;
    socketPath_ = path;
    display_ = ":" + std::to_string(n);
  }
  if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

RefusingXServer::~RefusingXServer() {
  if (stop_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(stop_[1], &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(socketPath_.c_str());
  }
  for (const int fd : stop_) {
    if (fd >= 0) ::close(fd);
  }
}

bool RefusingXServer::WaitReadable(int fd) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

bool RefusingXServer::Answer(int connection, bool admit) {
  // The setup request: 12 bytes, then the authorisation name and data, each
  // padded to 4 bytes. Its lengths are in the client's byte order ('l' or 'B').
  std::vector<unsigned char> request;
  std::size_t wanted = 12;
  while (request.size() < wanted) {
    if (!WaitReadable(connection)) return false;
    unsigned char buffer[256];
    const ssize_t n = ::read(connection, buffer, sizeof(buffer));
    if (n <= 0) return true;  // the client left
    request.insert(request.end(), buffer, buffer + n);
    if (wanted == 12 && request.size() >= 12) {
      const bool little = request[0] == 'l';
      const auto at = [&](int i) {
        return little ? request[i] | (request[i + 1] << 8) : (request[i] << 8) | request[i + 1];
      };
      wanted =
          12 + Padded(static_cast<std::size_t>(at(6))) + Padded(static_cast<std::size_t>(at(8)));
    }
  }
  // A refused client's connection is closed once its request is read (it
  // writes nothing more before it reads the answer, and reads an end).
  if (!admit) return true;
  const std::vector<unsigned char> reply = SuccessReply();
  if (::write(connection, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) {
    return true;
  }
  // Kept open until the client closes it, so that the client never writes
  // into a closed connection.
  for (;;) {
    if (!WaitReadable(connection)) return false;
    unsigned char buffer[256];
    if (::read(connection, buffer, sizeof(buffer)) <= 0) return true;
  }
}

void RefusingXServer::Serve() {
  for (;;) {
    if (!WaitReadable(listener_)) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    const bool admit = admitted_ == 0;
    (admit ? admitted_ : refused_) += 1;
    const bool goOn = Answer(connection, admit);
    ::close(connection);
    if (!goOn) return;
  }
}

}  // namespace billprint::e2e
