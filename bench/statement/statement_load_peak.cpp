// SPDX-License-Identifier: Apache-2.0
// Builds a job of N transaction records (default 100,000) in memory and loads
// it into the record tables once, then prints the sizes; for measuring the
// peak memory of one load with /usr/bin/time -v.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "bench/statement/synthetic_job.h"
#include "statement/statement_data.h"

namespace {

// Resident set of this process now, in KiB (from /proc/self/statm).
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
  const int trades = argc > 1 ? std::atoi(argv[1]) : 100000;
  const bool load = !(argc > 2 && std::string_view(argv[2]) == "--job-only");
  const billprint::bench::SyntheticJob job(trades);
  billprint::StatementData data;
  data.FJobLines = &job;
  data.FLastDataLine = job.LineCount() - 1;
  const long before = ResidentKiB();
  std::size_t tableBytes = 0;
  std::size_t rows = 0;
  if (load) {
    data.CreateRecordTables();
    data.LoadRecordTables();
    tableBytes = data.FTradesTable->MemoryBytes();
    rows = data.FTradesTable->RecordCount();
  }
  std::printf("records %zu, job text %zu bytes, table heap reserved %zu bytes\n", rows,
              job.TextBytes(), tableBytes);
  std::printf("resident before loading %ld KiB, after %ld KiB\n", before, ResidentKiB());
  return 0;
}
