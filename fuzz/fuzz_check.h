// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a fuzz target does when the code under test breaks one of its promises:
// say which one and abort, so that libFuzzer (or the replay driver) keeps the
// input as a crash.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)
