// SPDX-License-Identifier: Apache-2.0
// Fuzz target: a job's pages through the PDF writer, as billprint-render and
// billprint-batch write them. Input as fuzz_input.h describes (job file, then
// optional arguments). The document must be whole: its header, every object
// where the cross-reference table says it is, the table where startxref
// points, and the end-of-file marker.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/billprint_error.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_report.h"
#include "output/pdf/pdf_page_writer.h"

namespace {

std::uint64_t NumberAt(std::string_view text, std::size_t at) {
  std::uint64_t value = 0;
  const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
  FUZZ_CHECK(result.ec == std::errc());
  return value;
}

void CheckDocument(std::string_view pdf) {
  FUZZ_CHECK(pdf.starts_with("%PDF-1.7\n"));
  FUZZ_CHECK(pdf.ends_with("%%EOF\n"));
  const std::size_t start = pdf.rfind("startxref\n");
  FUZZ_CHECK(start != std::string_view::npos);
  const std::uint64_t xref = NumberAt(pdf, start + 10);
  FUZZ_CHECK(xref < pdf.size() && pdf.substr(xref).starts_with("xref\n0 "));
  const std::uint64_t count = NumberAt(pdf, xref + 7);
  std::size_t entry = pdf.find('\n', xref + 7) + 1 + 20;  // after the free entry
  for (std::uint64_t number = 1; number < count; ++number, entry += 20) {
    FUZZ_CHECK(entry + 20 <= pdf.size());
    const std::uint64_t offset = NumberAt(pdf, entry);
    const std::string object = std::to_string(number) + " 0 obj\n";
    FUZZ_CHECK(offset < xref && pdf.substr(offset).starts_with(object));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  billprint::fuzz::FuzzReport fuzzReport(billprint::fuzz::SplitFuzzJob(data, size));
  if (!fuzzReport.report) return 0;
  billprint::StatementReport* report = fuzzReport.report.get();

  std::string pdf;
  billprint::PdfPageWriter writer(pdf, report->Title());
  try {
    report->Run([&](billprint::Page& page) { writer.WritePage(page); });
  } catch (const billprint::BillprintError&) {
    return 0;  // a record of more than 40 fields (fuzz_report_pages checks which)
  }
  writer.Finish();
  CheckDocument(pdf);
  return 0;
}
