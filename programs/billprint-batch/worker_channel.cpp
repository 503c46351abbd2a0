// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/worker_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace billprint {
namespace {

// Carries messages of byte strings over a stream, optionally with one open file. On the wire a
// message is a 32-bit part count, then each part's 32-bit size and its bytes. WriteMessage builds
// that in one buffer and sends it; ReadMessage takes it apart again in the same order. Both ends
// share these limits, and the reader checks them before it allocates, so a garbled length cannot
// ask for gigabytes.
constexpr std::uint32_t kMaxPartBytes = 1u << 20;
constexpr std::uint32_t kMaxParts = 16;

// Lowest byte first, whatever the machine: 300 goes out as 2C 01 00 00, and ReadUint32 puts it
// together the same way.
void AppendUint32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

bool ReadExactly(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    // End of stream counts as failure, even in the middle of a value.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// The first bytes of a message, with the file that came with them: a file
// sent with a message arrives with its first byte.
bool ReceiveStart(int fd, char* data, std::size_t size, int& passedFd) {
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  iovec part{data, size};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t got;
  // Asks only for the bytes of the count, since the parts are read separately afterwards. It must
  // be recvmsg: a plain read of these bytes would lose the file that came with them.
  while ((got = recvmsg(fd, &header, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  if (got <= 0) return false;
  for (cmsghdr* item = CMSG_FIRSTHDR(&header); item != nullptr; item = CMSG_NXTHDR(&header, item)) {
    if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SCM_RIGHTS &&
        item->cmsg_len == CMSG_LEN(sizeof(int))) {
      std::memcpy(&passedFd, CMSG_DATA(item), sizeof(int));
    }
  }
  // A stream may deliver fewer bytes than asked for; the rest needs no recvmsg, as the file came
  // with the first byte.
  return ReadExactly(fd, data + got, size - static_cast<std::size_t>(got));
}

bool ReadUint32(int fd, std::uint32_t& value, int* passedFd = nullptr) {
  unsigned char bytes[4];
  char* const data = reinterpret_cast<char*>(bytes);
  if (passedFd != nullptr ? !ReceiveStart(fd, data, 4, *passedFd) : !ReadExactly(fd, data, 4)) {
    return false;
  }
  value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

std::optional<std::vector<std::string>> ReadParts(int fd, int* passedFd) {
  std::uint32_t count = 0;
  if (!ReadUint32(fd, count, passedFd) || count > kMaxParts) return std::nullopt;
  std::vector<std::string> parts(count);
  for (std::string& part : parts) {
    std::uint32_t size = 0;
    if (!ReadUint32(fd, size) || size > kMaxPartBytes) return std::nullopt;
    part.resize(size);
    if (size > 0 && !ReadExactly(fd, part.data(), size)) return std::nullopt;
  }
  return parts;
}

}  // namespace

bool WriteMessage(int fd, const std::vector<std::string>& parts, int passFd) {
  std::string buffer;
  // Even a message without parts has these four bytes, so a passed file always has data to travel
  // with.
  AppendUint32(buffer, static_cast<std::uint32_t>(parts.size()));
  for (const std::string& part : parts) {
    // A longer part is cut to the limit, since ReadParts would refuse the whole message over it.
    const std::size_t size = part.size() < kMaxPartBytes ? part.size() : kMaxPartBytes;
    AppendUint32(buffer, static_cast<std::uint32_t>(size));
    buffer.append(part, 0, size);
  }
  const char* data = buffer.data();
  std::size_t left = buffer.size();
  if (passFd >= 0) {
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    iovec whole{buffer.data(), buffer.size()};
    msghdr header{};
    header.msg_iov = &whole;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* item = CMSG_FIRSTHDR(&header);
    item->cmsg_level = SOL_SOCKET;
    item->cmsg_type = SCM_RIGHTS;
    item->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(item), &passFd, sizeof(int));
    ssize_t sent;
    while ((sent = sendmsg(fd, &header, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent <= 0) return false;
    // A short send has already taken the file along, so the remaining bytes follow by plain write
    // and the file is not sent twice.
    data += sent;
    left -= static_cast<std::size_t>(sent);
  }
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

std::optional<std::vector<std::string>> ReadMessage(int fd, int* passedFd) {
  // Set first, so that -1 tells the caller that no file came.
  if (passedFd != nullptr) *passedFd = -1;
  std::optional<std::vector<std::string>> message = ReadParts(fd, passedFd);
  // A file that arrived with a broken message is closed here, as the caller gets no message to tie
  // it to; with a whole message it is the caller's to close.
  if (!message && passedFd != nullptr && *passedFd >= 0) {
    close(*passedFd);
    *passedFd = -1;
  }
  return message;
}

}  // namespace billprint
