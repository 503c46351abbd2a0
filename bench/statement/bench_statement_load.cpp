// SPDX-License-Identifier: Apache-2.0
// Loading 100,000 transaction records into the record tables, as a fund
// statement's before-print handler does. Counters: the tables' own heap bytes,
// the job's text bytes, and the process's peak resident set (ru_maxrss).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/statement/synthetic_job.h"
#include "statement/statement_data.h"

namespace {

constexpr int kTrades = 100000;

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void BM_LoadRecordTables(benchmark::State& state) {
  const billprint::bench::SyntheticJob job(kTrades);
  billprint::StatementData data;
  data.FJobLines = &job;
  data.FLastDataLine = job.LineCount() - 1;
  std::size_t tableBytes = 0;
  for (auto _ : state) {
    data.CreateRecordTables();
    data.LoadRecordTables();
    tableBytes = data.FTradesTable->MemoryBytes() + data.FHoldingsTable->MemoryBytes();
    benchmark::DoNotOptimize(data.FTradesTable->RecordCount());
    data.ReleaseRecordTables();
  }
  state.SetItemsProcessed(state.iterations() * kTrades);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(job.TextBytes()));
  state.counters["job_MiB"] = static_cast<double>(job.TextBytes()) / (1024.0 * 1024.0);
  state.counters["tables_MiB"] = static_cast<double>(tableBytes) / (1024.0 * 1024.0);
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_LoadRecordTables)->Unit(benchmark::kMillisecond);

// Reading every cell back through the cursor, as the page model walks a list.
void BM_WalkRecordTable(benchmark::State& state) {
  const billprint::bench::SyntheticJob job(kTrades);
  billprint::StatementData data;
  data.FJobLines = &job;
  data.FLastDataLine = job.LineCount() - 1;
  data.CreateRecordTables();
  data.LoadRecordTables();
  billprint::RecordTable& table = *data.FTradesTable;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (table.First(); !table.Eof(); table.Next()) {
      for (int column = 1; column <= billprint::RecordTable::kColumnCount; ++column) {
        bytes += table.FieldValue(column).size();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kTrades);
}
BENCHMARK(BM_WalkRecordTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
