// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/worker_channel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace billprint {
namespace {

constexpr std::uint32_t kMaxPartBytes = 1u << 20;
constexpr std::uint32_t kMaxParts = 16;

void AppendUint32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

bool ReadExactly(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ReadUint32(int fd, std::uint32_t& value) {
  unsigned char bytes[4];
  if (!ReadExactly(fd, reinterpret_cast<char*>(bytes), 4)) return false;
  value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return true;
}

}  // namespace

bool WriteMessage(int fd, const std::vector<std::string>& parts) {
  std::string buffer;
  AppendUint32(buffer, static_cast<std::uint32_t>(parts.size()));
  for (const std::string& part : parts) {
    const std::size_t size = part.size() < kMaxPartBytes ? part.size() : kMaxPartBytes;
    AppendUint32(buffer, static_cast<std::uint32_t>(size));
    buffer.append(part, 0, size);
  }
  const char* data = buffer.data();
  std::size_t left = buffer.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

std::optional<std::vector<std::string>> ReadMessage(int fd) {
  std::uint32_t count = 0;
  if (!ReadUint32(fd, count) || count > kMaxParts) return std::nullopt;
  std::vector<std::string> parts(count);
  for (std::string& part : parts) {
    std::uint32_t size = 0;
    if (!ReadUint32(fd, size) || size > kMaxPartBytes) return std::nullopt;
    part.resize(size);
    if (size > 0 && !ReadExactly(fd, part.data(), size)) return std::nullopt;
  }
  return parts;
}

}  // namespace billprint
