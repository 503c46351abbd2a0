// SPDX-License-Identifier: Apache-2.0
#pragma once
// Messages between the run and its worker processes over pipes: a message is
// a list of byte strings, each sent as a 4-byte length and its bytes, after
// the 4-byte count of strings.
#include <optional>
#include <string>
#include <vector>

namespace billprint {

// False when the pipe is gone (the other side ended). The message goes in one
// write, so one of up to PIPE_BUF (4096) bytes arrives whole or not at all,
// whenever the writer dies.
bool WriteMessage(int fd, const std::vector<std::string>& parts);
// nullopt at the end of the pipe or on a broken message.
std::optional<std::vector<std::string>> ReadMessage(int fd);

}  // namespace billprint
