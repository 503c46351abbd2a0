// SPDX-License-Identifier: Apache-2.0
// One report run of N list rows (default 20,000), either keeping every page
// or streaming them to JSON on stdout; prints the page count and the resident
// memory to stderr. For peak memory: /usr/bin/time -v engine_layout_peak N [--json]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

#include "bench/engine/statement_like_report.h"
#include "engine/page_json.h"

namespace {

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 20000;
  const bool json = argc > 2 && std::string_view(argv[2]) == "--json";
  billprint::bench::StatementLikeReport report(rows);
  const long loaded = ResidentKiB();
  std::size_t pages = 0;
  if (json) {
    billprint::PageJsonWriter writer(std::cout, report.Title());
    report.Run([&](billprint::Page& page) {
      ++pages;
      writer.WritePage(page);
    });
    writer.Finish();
  } else {
    const billprint::RenderedReport rendered = report.Run();
    pages = rendered.pages.size();
  }
  std::fprintf(stderr,
               "rows %d, pages %zu, resident after loading %ld KiB, after the run %ld KiB\n", rows,
               pages, loaded, ResidentKiB());
  return 0;
}
