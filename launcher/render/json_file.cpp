/*
 * Serialises a page list to one of two sinks: standard output directly, or a temporary file that
 * takes the target's name only after a complete write. In the file case, write, sync and rename
 * errors reach WriteJsonFile as an errno value, where 0 means success; it then removes the
 * temporary and throws.
 */
#include "launcher/render/json_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <ext/stdio_filebuf.h>

#include "layouts/engine/page_json.h"
#include "statement/billprint_error.h"

namespace billprint {
namespace {

[[noreturn]] void CannotWrite(const std::string& path, int error) {
  throw BillprintError("Cannot write JSON file " + path + ": " + std::strerror(error));
}

// The permissions a newly created file would get (mkstemp makes 0600).
mode_t NewFileMode() {
  // The mask can only be read by setting it, so the second call puts it back; a mask of 022 gives
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Writes the JSON to the open temporary file fd (closing it); errno on failure.
int WriteToTemporary(const RenderedReport& pages, int fd) {
  __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::out, std::size_t{1} << 16);
  std::ostream out(&buffer);
  WritePagesJson(pages, out);
  out.flush();
  // A failed stream need not have set errno; EIO keeps the caller from reading 0 as success.
  if (!out) return errno != 0 ? errno : EIO;
  if (fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

void WriteJsonFile(const RenderedReport& pages, const std::string& path) {
  if (path == "-") {
    WritePagesJson(pages, std::cout);
    std::cout.flush();
    if (!std::cout) throw BillprintError("Cannot write JSON to standard output");
    return;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) CannotWrite(path, errno);
  int error = 0;
  try {
    fchmod(fd, NewFileMode());
    errno = 0;
    error = WriteToTemporary(pages, fd);
  } catch (...) {
    std::remove(temp.c_str());
    throw;
  }
  // Renaming only after success leaves an existing file at path untouched by a failed write.
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    std::remove(temp.c_str());
    CannotWrite(path, error);
  }
}

}  // namespace billprint
