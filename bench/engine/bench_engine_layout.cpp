// SPDX-License-Identifier: Apache-2.0
// Time of one report run (laying out every page) and of writing its pages as
// JSON, for statements of 10, 1,000 and 20,000 list rows.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

#include "bench/engine/statement_like_report.h"
#include "engine/page_json.h"

namespace {

using billprint::Page;
using billprint::bench::StatementLikeReport;

// An output stream that only counts what it is given.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override {
    bytes += static_cast<std::size_t>(count);
    return count;
  }
  int_type overflow(int_type ch) override {
    ++bytes;
    return ch;
  }
};

void SetCounters(benchmark::State& state, std::size_t pages, std::size_t items) {
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["items"] = static_cast<double>(items);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Run() keeping every page, as the PDF and preview sides take them.
void BM_LayoutCollected(benchmark::State& state) {
  StatementLikeReport report(static_cast<int>(state.range(0)));
  std::size_t pages = 0, items = 0;
  for (auto _ : state) {
    const billprint::RenderedReport rendered = report.Run();
    pages = rendered.pages.size();
    items = 0;
    for (const Page& page : rendered.pages) items += page.items.size();
    benchmark::DoNotOptimize(rendered.pages.data());
  }
  SetCounters(state, pages, items);
}

// Run() handing each page on and dropping it.
void BM_LayoutStreamed(benchmark::State& state) {
  StatementLikeReport report(static_cast<int>(state.range(0)));
  std::size_t pages = 0, items = 0;
  for (auto _ : state) {
    pages = 0;
    items = 0;
    report.Run([&](Page& page) {
      ++pages;
      items += page.items.size();
    });
  }
  SetCounters(state, pages, items);
}

// Layout and JSON together, streamed page by page.
void BM_LayoutAndJson(benchmark::State& state) {
  StatementLikeReport report(static_cast<int>(state.range(0)));
  std::size_t pages = 0, items = 0, bytes = 0;
  for (auto _ : state) {
    CountingBuffer sink;
    std::ostream out(&sink);
    billprint::PageJsonWriter writer(out, report.Title());
    pages = 0;
    items = 0;
    report.Run([&](Page& page) {
      ++pages;
      items += page.items.size();
      writer.WritePage(page);
    });
    writer.Finish();
    bytes = sink.bytes;
  }
  SetCounters(state, pages, items);
  state.counters["json bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_LayoutCollected)->Arg(10)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutStreamed)->Arg(10)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndJson)->Arg(10)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
