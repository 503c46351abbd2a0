// SPDX-License-Identifier: Apache-2.0
#include "job/command_line.h"

#include <cstddef>
#include <string_view>

#include "statement/gbk_text.h"

namespace billprint {

namespace {

// The single byte at 1-based position `position` of `argument`, trimmed; empty
// when the argument is shorter or the byte is a blank.
std::string_view ByteAt(const std::vector<std::string>& args, std::size_t index,
                        std::size_t position) {
  if (index >= args.size() || args[index].size() < position) return {};
  return TrimBlanks(std::string_view(args[index]).substr(position - 1, 1));
}

}  // namespace

JobArguments ReadCommandLine(const std::vector<std::string>& args) {
  JobArguments job;
  if (!args.empty()) {
    job.rawPath = args[0];
    job.path = std::string(TrimBlanks(args[0]));
  }

  const std::string_view delimiter = ByteAt(args, 1, 16);
  if (!delimiter.empty()) job.delimiter = std::string(delimiter);

  const std::string_view quote = ByteAt(args, 2, 15);
  if (!quote.empty() && quote != "@") job.quote = std::string(quote);
  return job;
}

}  // namespace billprint
