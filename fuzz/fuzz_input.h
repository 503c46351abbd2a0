// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the job-level fuzz targets read one input: the job file's bytes,
// optionally followed by the separator "\0ARGS\0" and the command-line
// arguments that follow the path, separated by NUL bytes (arguments never
// hold a NUL). A job file from examples/ is therefore an input as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace billprint::fuzz {

inline constexpr std::string_view kArgsSeparator{"\0ARGS\0", 6};

struct FuzzJob {
  std::string_view text;
  std::vector<std::string> extraArgs;  // arguments 2, 3, ... of the command line
};

inline FuzzJob SplitFuzzJob(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FuzzJob job;
  const std::size_t at = input.rfind(kArgsSeparator);
  if (at == std::string_view::npos) {
    job.text = input;
    return job;
  }
  job.text = input.substr(0, at);
  std::string_view rest = input.substr(at + kArgsSeparator.size());
  for (;;) {
    const std::size_t nul = rest.find('\0');
    job.extraArgs.emplace_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  return job;
}

}  // namespace billprint::fuzz
