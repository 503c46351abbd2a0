// SPDX-License-Identifier: Apache-2.0
#pragma once
// Messages between the run and its worker processes over pipes (the run's
// requests) and a Unix socket (the workers' answers, which can carry a file):
// a message is a list of byte strings, each sent as a 4-byte length and its
// bytes, after the 4-byte count of strings.
#include <optional>
#include <string>
#include <vector>

namespace billprint {

// False when the pipe is gone (the other side ended). The message goes in one
// write, so one of up to PIPE_BUF (4096) bytes arrives whole or not at all,
// whenever the writer dies. passFd (not -1, fd a Unix socket): an open file
// that goes with the message, received as a descriptor of the reader's own.
bool WriteMessage(int fd, const std::vector<std::string>& parts, int passFd = -1);
// nullopt at the end of the pipe or on a broken message. passedFd (when
// given): the file that came with the message (close-on-exec), -1 for none;
// a file that comes with a broken message is closed.
std::optional<std::vector<std::string>> ReadMessage(int fd, int* passedFd = nullptr);

}  // namespace billprint
