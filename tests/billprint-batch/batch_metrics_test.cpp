// SPDX-License-Identifier: Apache-2.0
// --metrics: the run's figures in the Prometheus text format, every line of
// the file checked by a parser of the format, its counters those of the
// report at the end, and never a half-written file while the run goes.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/command_output.h"

namespace billprint::testing {
namespace {

// The samples of a file in the text format ("name{labels}" to value), or
// nullopt (and why) when a line breaks the format: HELP and TYPE lines of
// a metric before its samples, one TYPE per metric, a sample's name a
// declared metric, labels name="value" with escaped values, the value a
// number, every line ended by a newline.
std::optional<std::map<std::string, double>> ParseMetrics(const std::string& text,
                                                          std::string& why) {
  // The patterns are static so that they are compiled once, as the polling test below calls this
  // function over and over.
  static const std::regex help(R"(# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) .*)");
  static const std::regex type(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge))");
  // Group 1 is the name, group 2 the whole label block with its braces and group 4 the value.
  // Group 2 opens in the first literal and closes in the second. Values are plain decimals: an
  // exponent, NaN or a trailing timestamp does not match.
  static const std::regex sample(
      R"re(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\[\\"n])*")re"
      R"re((,[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\[\\"n])*")*\})? ([-+]?[0-9]+(?:\.[0-9]+)?))re");
  // This also guarantees that the search for a newline in the loop succeeds for every line, the
  // last one included.
  if (text.empty() || text.back() != '\n') {
    why = "the file does not end with a newline";
    return std::nullopt;
  }
  std::map<std::string, double> samples;
  std::set<std::string> typed;
  std::set<std::string> helped;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::smatch match;
    if (std::regex_match(line, match, help)) {
      // insert() reports false for a name already in the set, which is how a repeated declaration
      // is noticed.
      if (!helped.insert(match[1]).second) why = "a second HELP: " + line;
    } else if (std::regex_match(line, match, type)) {
      if (!typed.insert(match[1]).second) why = "a second TYPE: " + line;
      if (helped.count(match[1]) == 0) why = "TYPE before HELP: " + line;
    } else if (std::regex_match(line, match, sample)) {
      if (typed.count(match[1]) == 0) why = "a sample of an undeclared metric: " + line;
      // The labels are kept exactly as written, so a lookup must give them in the file's order,
      // such as status before shard.
      const std::string key = match[1].str() + match[2].str();
      if (!samples.emplace(key, std::strtod(match[4].str().c_str(), nullptr)).second) {
        why = "a sample twice: " + line;
      }
    } else {
      why = "not a line of the format: \"" + line + "\"";
    }
    // Stops at the first bad line. The caller's string must be empty on entry, or a good first
    // line would be turned down as well.
    if (!why.empty()) return std::nullopt;
  }
  return samples;
}

// Gives an empty string when nothing matches. SumReport hands the result to std::stod, which
// throws on that, so a printed line without its figures fails the test.
std::string Member(const std::string& line, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(line, match, std::regex(pattern)) ? match[1].str() : std::string();
}

// Doubles, to compare directly with the parsed samples; whole numbers are exact in a double up to
// 2^53.
struct ReportSums {
  std::map<std::string, double> statuses;
  double pages = 0;
  double bytes = 0;
};

// Counts every line under its status but adds pages and bytes only for statements written in this
// run. One printed and one skipped line of 3 pages each give printed 1, skipped 1 and pages 3.
ReportSums SumReport(const std::string& report) {
  ReportSums sums;
  for (const auto& [job, line] : ReportByJob(report)) {
    const std::string status = Member(line, R"re("status": "([a-z-]*)")re");
    sums.statuses[status] += 1;
    if (status == "printed" || status == "replaced") {
      sums.pages += std::stod(Member(line, R"re("pages": ([0-9]+))re"));
      sums.bytes += std::stod(Member(line, R"re("bytes": ([0-9]+))re"));
    }
  }
  return sums;
}

// Compares the samples with sums taken from the report of the same run. An empty shard means the
// run had none. The ASSERT inside leaves only this function, not the calling test.
void ExpectCountersOfReport(const std::map<std::string, double>& samples, const std::string& report,
                            const std::string& shard) {
  const ReportSums sums = SumReport(report);
  // The shard is a further label where a status label comes first, and the only label elsewhere.
  // For "1/3" these are ,shard="1/3" and {shard="1/3"}.
  const std::string more = shard.empty() ? "" : ",shard=\"" + shard + "\"";
  const std::string only = shard.empty() ? "" : "{shard=\"" + shard + "\"}";
  for (const char* status : {"printed", "replaced", "skipped", "failed", "no-layout"}) {
    const std::string key =
        std::string("billprint_statements_total{status=\"") + status + "\"" + more + "}";
    // The sample must be there even for a status that no job had, and is then expected to be 0.
    ASSERT_EQ(samples.count(key), 1u) << key;
    const auto counted = sums.statuses.find(status);
    EXPECT_EQ(samples.at(key), counted == sums.statuses.end() ? 0 : counted->second) << key;
  }
  EXPECT_EQ(samples.at("billprint_pages_total" + only), sums.pages);
  EXPECT_EQ(samples.at("billprint_bytes_total" + only), sums.bytes);
  EXPECT_GE(samples.at("billprint_statement_seconds_total" + only), 0);
  const double startTime = samples.at("billprint_run_start_time_seconds" + only);
  // As seconds since the Unix epoch this lies in September 2020, so a zero or a time counted from
  // boot fails.
  EXPECT_GT(startTime, 1.6e9);
  EXPECT_GE(samples.at("billprint_run_end_time_seconds" + only), startTime);
  // The lookups above cover only known names; the loop below goes over every sample, so a metric
  // added without the label is caught too.
  if (shard.empty()) return;
  for (const auto& sample : samples) {
    EXPECT_TRUE(Has(sample.first, "shard=\"" + shard + "\"")) << sample.first;
  }
}

TEST(BatchMetrics, ParseAndMatchTheReportAtTheEnd) {
  TempFolder jobs;
  TempFolder out;
  TempFolder scratch;
  GoodJobs(jobs, 4);
  WriteFile(jobs.File("no-layout.job"), "9\n0\n\n\n");
  const std::string metrics = scratch.File("billprint.prom");
  // Then a resume: every statement skipped.
  for (int run = 0; run < 2; ++run) {
    // The second run's counters are checked against that run's report alone. They must start again
    // from zero: 4 skipped, and no printed statements, pages or bytes carried over.
    const CommandResult result = RunCommand(kBatch, {"--out", out.Path(), "--jobs", "2", "--report",
                                                     "-", "--metrics", metrics, jobs.Path()});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string why;
    const auto samples = ParseMetrics(ReadFile(metrics), why);
    ASSERT_TRUE(samples) << why;
    ExpectCountersOfReport(*samples, result.out, "");
    EXPECT_EQ(samples->at("billprint_workers"), 2);
    EXPECT_EQ(samples->at(run == 0 ? "billprint_statements_total{status=\"printed\"}"
                                   : "billprint_statements_total{status=\"skipped\"}"),
              4);
  }
  // No temporary file may stay behind next to the metrics file.
  EXPECT_TRUE(HiddenNames(scratch).empty());
}

// The test does not fix how many of the six jobs fall to this shard. It relies on the report and
// the metrics of one run agreeing.
TEST(BatchMetrics, EverySampleOfAShardCarriesItsLabel) {
  TempFolder jobs;
  TempFolder out;
  TempFolder scratch;
  GoodJobs(jobs, 6);
  const std::string metrics = scratch.File("shard.prom");
  const CommandResult result = RunCommand(
      kBatch,
      {"--out", out.Path(), "--shard", "1/3", "--report", "-", "--metrics", metrics, jobs.Path()});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string why;
  const auto samples = ParseMetrics(ReadFile(metrics), why);
  ASSERT_TRUE(samples) << why;
  ExpectCountersOfReport(*samples, result.out, "1/3");
}

TEST(BatchMetrics, IsOnlyEverReplacedWhole) {
  TempFolder jobs;
  TempFolder out;
  TempFolder scratch;
  const std::vector<std::string> paths = GoodJobs(jobs, 30);
  const std::string metrics = scratch.File("run.prom");
  const std::string report = scratch.File("report.jsonl");
  BackgroundBatch batch(
      {"--out", out.Path(), "--jobs", "2", "--report", report, "--metrics", metrics, "-"});
  for (const std::string& path : paths) batch.Feed(path);
  // Ends the list of jobs, without which the run would keep waiting for more and the loop below
  // would not finish.
  batch.CloseInput();
  // Read as fast as the test can while the run goes: each read is a whole
  // file of the format.
  int reads = 0;
  // 'Z' is a process that has ended but has not been waited for. The loop stops there and leaves
  // collecting the exit status to Wait.
  while (ProcessState(batch.Pid()) != 'Z' && ProcessState(batch.Pid()) != 0) {
    const std::string text = ReadFile(metrics);
    if (text.empty()) continue;  // not written yet
    // A fresh string for each read, as ParseMetrics needs it empty.
    std::string why;
    ASSERT_TRUE(ParseMetrics(text, why)) << why << "\n" << text;
    ++reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(batch.Wait(), 0) << batch.Err();
  // Without a single read during the run the loop would have proved nothing.
  EXPECT_GT(reads, 0);
  std::string why;
  const auto samples = ParseMetrics(ReadFile(metrics), why);
  ASSERT_TRUE(samples) << why;
  ExpectCountersOfReport(*samples, ReadFile(report), "");
  EXPECT_EQ(samples->at("billprint_statements_total{status=\"printed\"}"), 30);
  EXPECT_TRUE(HiddenNames(scratch).empty());
}

}  // namespace
}  // namespace billprint::testing
