// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs a piece of work in a forked child process with a watchdog, so that a
// crash or a hang of the code under test becomes a failed expectation instead
// of taking the test program down or stalling it. The child reports back a
// list of key/value texts and its memory growth.
#include <functional>
#include <map>
#include <string>

namespace billprint::hostile {

struct ChildReport {
  bool finished = false;       // the child returned normally
  std::string failure;         // how it ended otherwise (signal, exit, time limit)
  std::map<std::string, std::string> values;
  long long peakGrowthBytes = 0;  // peak resident size less the size at the start
};

using ChildWork = std::function<std::map<std::string, std::string>()>;

ChildReport RunInChild(const ChildWork& work, int timeLimitSeconds);

// Are AddressSanitizer's allocator and quarantine in this build (memory
// bounds then do not hold)?
bool BuiltWithAddressSanitizer();

}  // namespace billprint::hostile
