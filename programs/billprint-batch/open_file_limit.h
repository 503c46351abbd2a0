// SPDX-License-Identifier: Apache-2.0
#pragma once
// Workers within the limit of open files: the run holds two pipe ends for
// each worker, so --jobs 1024 does not fit under the usual limit of 1024,
// and an open file for each finished PDF it holds to put on disk.
#include <cstddef>
#include <string>

namespace billprint {

struct WorkerRoom {
  int workers = 1;               // how many workers fit (at least 1)
  unsigned long limit = 0;       // the run's soft limit of open files now
  unsigned long startLimit = 0;  // the soft limit it started with (0: unknown)
  std::size_t groupFiles = 1;    // finished PDFs the run can hold open (at least 1)
};

// Raises the soft limit of open files as far as wanted workers and a group of
// groupFiles finished PDFs need and the hard limit allows, and says how many
// of them fit (the workers first).
WorkerRoom MakeRoomForWorkers(int wanted, std::size_t groupFiles);

// How many workers fit in limit descriptors with open already open: each
// takes two, and a few stay free for the run's own files.
int WorkersWithin(unsigned long limit, int open, int wanted);

}  // namespace billprint
