// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-render/png_pages.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// The folder of the running program, from the kernel (never from the
// environment or the working folder).
std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating NUL, so the returned length bounds the string.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

// Tries the module beside the program, then the one in the library folder. A file that cannot be
// found is skipped without a reason, so "not installed" is told only when neither is there;
// otherwise the message gives the reason of the last candidate that failed. A module that yields
// the entry is never unloaded, since the writers' code lives in it.
PngPagesEntry LoadEntry() {
  const std::string folder = ProgramFolder();
  std::string reasons;
  for (const std::string& path :
       {folder + "/" + kPngPagesModule,
        folder + "/../" BILLPRINT_INSTALL_LIBDIR "/billprint/" + std::string(kPngPagesModule)}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reasons = ::dlerror();
      continue;
    }
    if (void* entry = ::dlsym(module, kPngPagesEntry)) return reinterpret_cast<PngPagesEntry>(entry);
    reasons = path + " has no " + kPngPagesEntry;
  }
  throw BillprintError(std::string("Cannot write PNG files: the PNG module ") + kPngPagesModule +
                       " cannot be loaded" + (reasons.empty() ? " (not installed)" : ": " + reasons));
}

}  // namespace

std::unique_ptr<PageWriter> PngPages(const std::string& prefix, int dpi) {
  // Loaded once per process; if LoadEntry throws, the next call tries again.
  static const PngPagesEntry entry = LoadEntry();
  return std::unique_ptr<PageWriter>(entry(&prefix, dpi));
}

}  // namespace billprint
