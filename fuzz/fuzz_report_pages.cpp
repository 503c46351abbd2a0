// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the whole path from the job's bytes to the laid-out pages, as
// the job run takes it: job lines, command line, layout kind, the layout's
// report with its parameters, one report run, and the page list written as
// JSON. Input as fuzz_input.h describes (job file, then optional arguments).
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/billprint_error.h"
#include "engine/page_json.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_report.h"

namespace {

// Is text well-formed UTF-8 (no overlong forms, no surrogates)?
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
      code = byte & 0x1Fu;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      code = byte & 0x0Fu;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      code = byte & 0x07u;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

void CheckPage(const billprint::Page& page, int expectedNumber) {
  FUZZ_CHECK(page.number == expectedNumber);
  for (const billprint::DrawItem& item : page.items) {
    FUZZ_CHECK(item.w >= 0 && item.h >= 0);
    // Items stay on the sheet, allowing the designs' few millimetres outside it.
    FUZZ_CHECK(item.x > -100 && item.x < 2200);
    FUZZ_CHECK(item.y > -100 && item.y < 2970);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  billprint::fuzz::FuzzReport fuzzReport(billprint::fuzz::SplitFuzzJob(data, size));
  if (!fuzzReport.report) return 0;
  billprint::StatementReport* report = fuzzReport.report.get();

  // Two runs, as a preview followed by a print from its window.
  for (int run = 0; run < 2; ++run) {
    std::ostringstream json;
    billprint::PageJsonWriter writer(json, report->Title());
    int pages = 0;
    try {
      report->Run([&](billprint::Page& page) {
        CheckPage(page, ++pages);
        writer.WritePage(page);
      });
      FUZZ_CHECK(pages >= 1);
    } catch (const billprint::BillprintError& error) {
      // The one failure a job file can cause: a record of more than 40 fields.
      const std::string_view message = error.what();
      FUZZ_CHECK(message == "mdtTemp2: Field 'c_col41' not found" ||
                 message == "mdtTemp3: Field 'c_col41' not found");
    }
    writer.Finish();
    FUZZ_CHECK(IsUtf8(json.str()));
  }
  report->AfterPrint();
  return 0;
}
