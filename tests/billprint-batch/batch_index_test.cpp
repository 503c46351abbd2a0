// SPDX-License-Identifier: Apache-2.0
// --index: the archive index of a run, read back with Python's csv module as
// an archive system would read it: one row per PDF, its figures those of the
// report, the header record's text in UTF-8 whatever it holds.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/gbk_codec.h"
#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/command_output.h"

namespace billprint::testing {
namespace {

// Reads the index with the csv module (strict RFC 4180 quoting) and prints
// each row's fields joined by a unit separator, one row a line; fails on a
// row of another length than the header's and on a line not ended by CRLF.
constexpr char kReadIndex[] = R"py(
import csv, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.endswith(b'\r\n'), 'the last line does not end in CRLF'
assert b'\n' not in raw.replace(b'\r\n', b''), 'a line ends without CR'
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f, strict=True))
header = rows[0]
assert header == ['fund_account', 'investor_name', 'period_start', 'period_end', 'layout',
                  'pdf', 'pages', 'bytes', 'sha256'], header
for row in rows[1:]:
    assert len(row) == len(header), row
    sys.stdout.buffer.write('\x1f'.join(row).encode('utf-8') + b'\n')
)py";

// All nine columns stay text, so a figure is compared digit for digit as it was written. ReadIndex
// fills every member, while ReportFigures sets only pdf, pages, bytes and sha256 and leaves the
// others empty.
struct IndexRow {
  // The order is that of the index header. ReadIndex fills the struct by position and all members
  // are strings, so swapping two of them would still compile and silently mix up columns.
  std::string account, investor, periodStart, periodEnd, layout, pdf, pages, bytes, sha256;
};

// Runs the script over the index and cuts its output back into rows and fields. A failed script is
// only a non-fatal failure here, since ASSERT cannot be used in a function that returns a value,
// so callers assert the number of rows themselves. A field must hold neither a newline nor a unit
// separator, or it would be split.
std::vector<IndexRow> ReadIndex(const TempFolder& scratch, const std::string& index) {
  const std::string script = scratch.File("read_index.py");
  WriteFile(script, kReadIndex);
  const CommandResult result = RunCommand("python3", {script, index});
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<IndexRow> rows;
  std::size_t start = 0;
  while (start < result.out.size()) {
    // The script ends each row with a newline, so a start inside the output has an end to find.
    const std::size_t end = result.out.find('\n', start);
    std::vector<std::string> fields;
    std::size_t at = start;
    for (;;) {
      const std::size_t cut = result.out.find('\x1f', at);
      // A separator beyond the end belongs to a later row, so the rest of this row is its last
      // field. With "a", separator, "b", newline, "c", separator, "d", the end is 3: the cut at 1
      // gives "a", the next cut is 5, and "b" is taken from 2 up to 3.
      if (cut == std::string::npos || cut > end) {
        fields.push_back(result.out.substr(at, end - at));
        break;
      }
      fields.push_back(result.out.substr(at, cut - at));
      at = cut + 1;
    }
    EXPECT_EQ(fields.size(), 9u);
    // The check above does not stop the function, so a short row is padded to keep fields[8] in
    // range.
    fields.resize(9);
    rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6],
                    fields[7], fields[8]});
    start = end + 1;
  }
  return rows;
}

// Gives the first capture group of the first match anywhere in the line, or an empty string
// without a match. The pattern must therefore hold a group.
std::string Member(const std::string& line, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(line, match, std::regex(pattern)) ? match[1].str() : std::string();
}

// Each report line's PDF name with its pages, bytes and sha256.
std::map<std::string, IndexRow> ReportFigures(const std::string& report) {
  std::map<std::string, IndexRow> byPdf;
  for (const auto& [job, line] : ReportByJob(report)) {
    const std::string status = Member(line, R"re("status": "([a-z-]*)")re");
    // Only these statuses come with a PDF, so a failed or no-layout job gets no entry and the size
    // of the map is the number of index rows to expect.
    if (status != "printed" && status != "skipped" && status != "replaced") continue;
    IndexRow row;
    const std::string pdf = Member(line, R"re("pdf": "([^"]*)")re");
    // The index names the PDF without its folder, so the key is cut to match: "out/a.pdf" has its
    // last slash at 3 and gives "a.pdf". Without a slash, npos + 1 wraps to 0 and the name stays
    // whole.
    row.pdf = pdf.substr(pdf.rfind('/') + 1);
    row.pages = Member(line, R"re("pages": ([0-9]+))re");
    row.bytes = Member(line, R"re("bytes": ([0-9]+))re");
    row.sha256 = Member(line, R"re("sha256": "([0-9a-f]{64})")re");
    byPdf[row.pdf] = row;
  }
  return byPdf;
}

// Both passes use the same folders and the same index path. Five rows after the second one show
// that the index was written anew rather than added to, and that skipped statements are listed
// with their figures too.
TEST(BatchIndex, OneRowPerPdfWithTheReportsFiguresAndAgainOnResume) {
  TempFolder jobs;
  TempFolder out;
  TempFolder scratch;
  GoodJobs(jobs, 5);
  // A job that names no layout has no PDF and no row.
  WriteFile(jobs.File("no-layout.job"), "9\n0\n\n\n");
  const std::string index = scratch.File("index.csv");
  for (const char* expected : {"printed", "skipped"}) {
    const CommandResult run = RunCommand(kBatch, {"--out", out.Path(), "--jobs", "2", "--report",
                                                  "-", "--index", index, jobs.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::map<std::string, IndexRow> report = ReportFigures(run.out);
    // Six jobs go in, and the one without a layout is dropped by ReportFigures.
    ASSERT_EQ(report.size(), 5u) << run.out;
    const std::vector<IndexRow> rows = ReadIndex(scratch, index);
    ASSERT_EQ(rows.size(), 5u) << expected;
    EXPECT_EQ(CountPdfs(out), 5);
    std::map<std::string, int> seen;
    for (const IndexRow& row : rows) {
      ++seen[row.pdf];
      // Fatal, because at() below would throw for a name the report does not have.
      ASSERT_EQ(report.count(row.pdf), 1u) << row.pdf;
      const IndexRow& line = report.at(row.pdf);
      EXPECT_EQ(row.pages, line.pages) << row.pdf;
      EXPECT_EQ(row.bytes, line.bytes) << row.pdf;
      EXPECT_EQ(row.sha256, line.sha256) << row.pdf;
      // The example's header record: fields 10, 7, 30 and 31.
      EXPECT_EQ(row.account, "824628194821");
      EXPECT_EQ(row.investor, "黄琳");
      EXPECT_EQ(row.periodStart, "20240828");
      EXPECT_EQ(row.periodEnd, "20241127");
      EXPECT_EQ(row.layout, "fund transaction statement");
    }
    // Five rows with five different names mean that no PDF is listed twice.
    EXPECT_EQ(seen.size(), 5u);
  }
}

TEST(BatchIndex, AnInvestorNameWithACommaAQuoteAndAGbkOnlyCharacterSurvives) {
  // 堃 and 喆 are GBK characters outside GB2312 (lead bytes below 0xA1).
  const std::string gbkOnly = Utf8ToGbk("堃喆");
  // Two characters of two bytes each, which puts the lead bytes at 0 and 2. This checks the
  // premise of the test before the name is used.
  ASSERT_EQ(gbkOnly.size(), 4u);
  ASSERT_LT(static_cast<unsigned char>(gbkOnly[0]), 0xA1);
  ASSERT_LT(static_cast<unsigned char>(gbkOnly[2]), 0xA1);
  const std::string name = "黄,\"堃\" 喆";

  // The job's quote is ' (--quote): its header field 7 can hold " and a comma.
  std::string example = GbkToUtf8(ReadFile(kExample));
  for (char& c : example) {
    if (c == '"') c = '\'';
  }
  const std::size_t header = example.find("\n'1',");
  ASSERT_NE(header, std::string::npos);
  // Steps over the newline to the opening quote of field 1.
  std::size_t field = header + 1;
  // Each step finds the closing quote, comma and opening quote between two fields and goes 3 bytes
  // on, to the first character of the next field. Six steps from field 1 reach field 7.
  for (int i = 1; i < 7; ++i) field = example.find("','", field) + 3;
  const std::size_t fieldEnd = example.find("','", field);
  // The range ends before the closing quote, so the field keeps its quotes. The name goes in as
  // UTF-8 and is turned into GBK with the rest of the job when the file is written.
  example.replace(field, fieldEnd - field, name);

  TempFolder jobs;
  TempFolder out;
  TempFolder scratch;
  WriteFile(jobs.File("named.job"), Utf8ToGbk(example));
  const std::string index = scratch.File("index.csv");
  const CommandResult run = RunCommand(
      kBatch, {"--out", out.Path(), "--quote", "'", "--index", index, jobs.File("named.job")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<IndexRow> rows = ReadIndex(scratch, index);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].investor, name);
  EXPECT_EQ(rows[0].pdf, "named.pdf");
  // Quoted, its quotes doubled.
  EXPECT_TRUE(Has(ReadFile(index), ",\"黄,\"\"堃\"\" 喆\","));
}

TEST(BatchIndex, AStoppedRunsIndexHoldsWhatItFinished) {
  TempFolder jobs;
  TempFolder out;
  TempFolder scratch;
  const std::vector<std::string> paths = GoodJobs(jobs, 3);
  const std::string index = scratch.File("index.csv");
  const std::string report = scratch.File("report.jsonl");
  // The last "-" makes the run take its job paths from its input, where Feed writes them. The
  // report goes to a file so that it can be polled while the run is still going.
  BackgroundBatch batch(
      {"--out", out.Path(), "--jobs", "1", "--report", report, "--index", index, "-"});
  batch.Feed(paths[0]);
  batch.Feed(paths[1]);
  // Waits for both report lines before signalling, as an earlier signal could leave fewer than two
  // finished statements. The third job is never fed and the input stays open, so the run has not
  // ended by itself.
  ASSERT_TRUE(WaitFor([&] { return ReportByJob(ReadFile(report)).size() == 2; }));
  batch.Signal(SIGTERM);
  // The index is read only after the process has ended.
  ASSERT_EQ(batch.Wait(), 1) << batch.Err();
  const std::vector<IndexRow> rows = ReadIndex(scratch, index);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(ReportFigures(ReadFile(report)).size(), rows.size());
}

TEST(BatchIndex, IsHeldToTheReportsOutputRules) {
  TempFolder jobs;
  TempFolder out;
  TempFolder scratch;
  const std::vector<std::string> paths = GoodJobs(jobs, 1);
  const std::string report = scratch.File("report.jsonl");
  // Each entry is a complete set of options with the offending path at bad[1]. The index is aimed
  // at an input job, standard output, the report's own file, a folder, a device and a missing
  // folder, and the metrics file at two such places.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--index", paths[0]},
                                             {"--index", "-"},
                                             {"--index", report, "--report", report},
                                             {"--index", scratch.Path()},
                                             {"--index", "/dev/null"},
                                             {"--index", scratch.File("no/such/folder.csv")},
                                             {"--metrics", scratch.File("no/such/run.prom")},
                                             {"--metrics", "-"}}) {
    std::vector<std::string> args{"--out", out.Path()};
    args.insert(args.end(), bad.begin(), bad.end());
    args.push_back(paths[0]);
    const CommandResult run = RunCommand(kBatch, args);
    EXPECT_EQ(run.status, 2) << bad[1] << ": " << run.err;
    EXPECT_TRUE(Has(run.err, "nothing written") || Has(run.err, "Cannot write")) << run.err;
  }
  EXPECT_EQ(CountPdfs(out), 0);
  // The first case names this job as the index, so its content shows that the refusal came before
  // the file was opened for writing.
  EXPECT_EQ(ReadFile(paths[0]), ReadFile(kExample));
}

}  // namespace
}  // namespace billprint::testing
