// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/run_metrics.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "job/file_name_text.h"
#include "output/files/output_file.h"

namespace billprint {
namespace {

// Keeps running totals of the run's job outcomes and replaces the metrics file with them as
// Prometheus text. Add folds an outcome into the counters and marks them changed; WriteNowAndThen
// goes by the time since the last attempt, WriteWhenChanged by that mark, and WriteAtEnd writes in
// either case. All three go through Write, which formats the current totals with Text. The totals
// are plain members without a lock, so calls must not overlap between threads.
constexpr std::chrono::seconds kWriteEvery{5};

// A status's position here is also its index in statements_, so this order, the five slots and the
// fallback in StatusSlot must change together.
constexpr JobStatus kStatuses[] = {JobStatus::Printed, JobStatus::Replaced, JobStatus::Skipped,
                                   JobStatus::Failed, JobStatus::NoLayout};

int StatusSlot(JobStatus status) {
  for (int i = 0; i < 5; ++i) {
    if (kStatuses[i] == status) return i;
  }
  // Slot 3 is Failed: a status absent from kStatuses is counted there instead of indexing outside
  // the array.
  return 3;
}

void Family(std::string& out, const char* name, const char* type, const char* help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

// name{labels} value: labels are the sample's own and the shard's.
void Sample(std::string& out, const char* name, const std::string& own, const std::string& shard,
            const std::string& value) {
  out += name;
  // Without labels the braces go too: "billprint_pages_total 12", but
  // "billprint_pages_total{shard="2/8"} 12" in a sharded run.
  if (!own.empty() || !shard.empty()) {
    out += '{';
    out += own;
    if (!own.empty() && !shard.empty()) out += ',';
    out += shard;
    out += '}';
  }
  out += ' ';
  out += value;
  out += '\n';
}

// Whole-number arithmetic keeps the milliseconds exact: 12345 gives "12.345", and 5 gives "0.005"
// thanks to the zero padding.
std::string Seconds(long long milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", milliseconds / 1000, milliseconds % 1000);
  return text;
}

}  // namespace

RunMetrics::RunMetrics(std::string path, int shardIndex, int shardCount, int workers)
    : path_(std::move(path)), workers_(workers) {
  if (shardCount > 1) {
    shard_ = "shard=\"" + std::to_string(shardIndex) + "/" + std::to_string(shardCount) + "\"";
  }
}

void RunMetrics::Add(const JobOutcome& outcome) {
  ++statements_[StatusSlot(outcome.status)];
  // Pages and bytes count only for these two statuses, and values of zero or less are passed over,
  // so neither counter goes down.
  if (outcome.status == JobStatus::Printed || outcome.status == JobStatus::Replaced) {
    if (outcome.pages > 0) pages_ += outcome.pages;
    if (outcome.bytes > 0) bytes_ += outcome.bytes;
  }
  milliseconds_ += outcome.ms;
  changed_ = true;
}

std::string RunMetrics::Text() const {
  std::string out;
  Family(out, "billprint_statements_total", "counter", "Statements of the run by status.");
  // A status not met yet is still written, as 0, so its series exists from the first write.
  for (int i = 0; i < 5; ++i) {
    Sample(out, "billprint_statements_total",
           "status=\"" + std::string(JobStatusName(kStatuses[i])) + "\"", shard_,
           std::to_string(statements_[i]));
  }
  Family(out, "billprint_pages_total", "counter", "Pages of the PDF files the run wrote.");
  Sample(out, "billprint_pages_total", {}, shard_, std::to_string(pages_));
  Family(out, "billprint_bytes_total", "counter", "Bytes of the PDF files the run wrote.");
  Sample(out, "billprint_bytes_total", {}, shard_, std::to_string(bytes_));
  Family(out, "billprint_statement_seconds_total", "counter",
         "Seconds the run's statements took, from sent to a worker to finished.");
  Sample(out, "billprint_statement_seconds_total", {}, shard_, Seconds(milliseconds_));
  Family(out, "billprint_workers", "gauge", "Worker processes of the run.");
  Sample(out, "billprint_workers", {}, shard_, std::to_string(workers_));
  Family(out, "billprint_run_start_time_seconds", "gauge", "When the run started, unix seconds.");
  Sample(out, "billprint_run_start_time_seconds", {}, shard_, std::to_string(start_));
  Family(out, "billprint_run_end_time_seconds", "gauge",
         "When the run ended, unix seconds; 0 while it runs.");
  Sample(out, "billprint_run_end_time_seconds", {}, shard_, std::to_string(end_));
  return out;
}

bool RunMetrics::Write() {
  // Both are set before the attempt, so a failed write also waits out the interval, or the next
  // Add, before it is tried again.
  lastWrite_ = std::chrono::steady_clock::now();
  changed_ = false;
  try {
    // Renamed into place: never seen half-written.
    OutputFile file(path_, "metrics file");
    const std::string text = Text();
    file.Write(text.data(), text.size());
    file.Commit();
    return true;
  } catch (const std::exception& error) {
    if (!told_) std::fprintf(stderr, "billprint-batch: %s\n", FileNameUtf8(error.what()).c_str());
    told_ = true;
    return false;
  }
}

void RunMetrics::WriteNowAndThen() {
  if (std::chrono::steady_clock::now() - lastWrite_ >= kWriteEvery) Write();
}

void RunMetrics::WriteWhenChanged() {
  if (changed_) Write();
}

bool RunMetrics::WriteAtEnd() {
  end_ = std::time(nullptr);
  return Write();
}

}  // namespace billprint
