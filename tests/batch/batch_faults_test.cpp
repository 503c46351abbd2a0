// SPDX-License-Identifier: Apache-2.0
// billprint-batch in a hostile or unlucky environment: odd files at PDF
// names, signals at any moment, stopped and killed workers, a low limit of
// open files, two runs on one folder. Every run must end, and its report
// must tell the truth about every PDF.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "job/job_names.h"
#include "tests/batch/batch_test_support.h"

namespace billprint::testing {
namespace {

// A line counts when it holds the key, one space and the quoted value exactly as the report writes
// them, so a change of spacing in the report makes the count 0. The closing quote keeps a longer
// status that merely begins with the same word from matching.
int CountStatus(const std::map<std::string, std::string>& report, const std::string& status) {
  int count = 0;
  for (const auto& [job, line] : report) {
    count += Has(line, "\"status\": \"" + status + "\"") ? 1 : 0;
  }
  return count;
}

// Something other than a regular file where a job's PDF would go.
struct TakenName {
  const char* name;
  // Runs before the batch starts. It gets the folder besides the PDF path because the link case
  // needs a second entry there for its link to point at.
  std::function<void(const std::string& pdf, const TempFolder& out)> make;
  bool force;
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const TakenName& taken, std::ostream* out) { *out << taken.name; }

class BatchPdfNameTaken : public ::testing::TestWithParam<TakenName> {};

TEST_P(BatchPdfNameTaken, FailsThatJobAndPrintsTheOthers) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 4);
  const std::string pdf = out.File("acct-0002.pdf");
  GetParam().make(pdf, out);
  std::vector<std::string> args{"--out", out.Path(), "--jobs", "2", "--report", "-", jobs.Path()};
  // Put in front so that the pairs of option and value behind it stay together.
  if (GetParam().force) args.insert(args.begin(), "--force");
  BackgroundBatch run(args);
  run.CloseInput();
  const auto status = run.Wait();
  ASSERT_TRUE(status) << run.Err();
  EXPECT_EQ(*status, 3) << run.Err();
  const auto report = ReportByJob(run.Out());
  ASSERT_EQ(report.size(), 4u) << run.Out();
  EXPECT_TRUE(Has(report.at("acct-0002.job"), R"("status": "failed")"));
  EXPECT_TRUE(Has(report.at("acct-0002.job"), GetParam().says)) << report.at("acct-0002.job");
  // Four jobs less the one whose name is taken: the other three must print.
  EXPECT_EQ(CountStatus(report, "printed"), 3) << run.Out();
  struct stat info {};
  // lstat looks at the entry itself and does not follow a link. In the link case it must still
  // find the link, and a PDF moved over the name would show up as a regular file.
  ASSERT_EQ(lstat(pdf.c_str(), &info), 0);
  EXPECT_FALSE(S_ISREG(info.st_mode)) << "the odd file was replaced";
}

const TakenName kTakenNames[] = {
    {"Fifo", [](const std::string& pdf, const TempFolder&) { mkfifo(pdf.c_str(), 0600); }, false,
     "is taken by a FIFO"},
    {"FifoForced", [](const std::string& pdf, const TempFolder&) { mkfifo(pdf.c_str(), 0600); },
     true, "is taken by a FIFO"},
    {"LinkToFifo",
     [](const std::string& pdf, const TempFolder& out) {
       // The PDF's name holds just a symbolic link here, so the run can report a FIFO only if it
       // looks at what the link leads to.
       mkfifo(out.File("elsewhere").c_str(), 0600);
       symlink(out.File("elsewhere").c_str(), pdf.c_str());
     },
     false, "is taken by a FIFO"},
    {"Folder", [](const std::string& pdf, const TempFolder&) { mkdir(pdf.c_str(), 0700); }, false,
     "is taken by a folder"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BatchPdfNameTaken, ::testing::ValuesIn(kTakenNames),
                         [](const ::testing::TestParamInfo<TakenName>& row) {
                           // GoogleTest appends this to the test's name, so a new row needs a
                           // unique name of letters and digits.
                           return std::string(row.param.name);
                         });

// A stop signal at some moment of a run: the run ends with its summary, and
// every PDF it committed is reported printed, so that a resume skips it.
struct StopCase {
  int signal;
  int delayMs;  // after the first worker started
};

// sigabbrev_np, a glibc extension, gives the name without its SIG prefix, so a case reads "TERM
// after 30 ms".
void PrintTo(const StopCase& stop, std::ostream* out) {
  *out << sigabbrev_np(stop.signal) << " after " << stop.delayMs << " ms";
}

class BatchStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(BatchStop, EndsWithTheSummaryAndReportsEveryPdfItWrote) {
  TempFolder jobs;
  TempFolder out;
  TempFolder reports;
  constexpr int kJobs = 40;
  GoodJobs(jobs, kJobs);
  {
    BackgroundBatch run(
        {"--out", out.Path(), "--jobs", "2", "--report", reports.File("first.jsonl"), jobs.Path()});
    run.CloseInput();
    // The delay is counted from here. Even with a delay of 0 the signal comes after a worker was
    // seen, not while the batch is still starting.
    ASSERT_TRUE(WaitFor([&] { return !run.Workers().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().delayMs));
    run.Signal(GetParam().signal);
    const auto status = run.Wait();
    ASSERT_TRUE(status) << "ended by a signal or still running: " << run.Err();
    const std::string err = run.Err();
    // The signal races with the end of the run, and both outcomes are accepted. A stopped run must
    // exit with 1; a run that finished first must have printed all 40 jobs.
    if (Has(err, "billprint-batch: stopped after ")) {
      EXPECT_EQ(*status, 1) << err;
    } else {
      // The run was over before the signal came.
      EXPECT_TRUE(Has(err, "40 jobs: 40 printed")) << err;
    }
  }
  const auto first = ReportByJob(ReadFile(reports.File("first.jsonl")));
  for (const std::string& name : out.Names()) {
    // Hidden names are checked further down, by HiddenNames.
    if (name[0] == '.' || !name.ends_with(".pdf")) continue;
    // Cutting the four characters of ".pdf" turns "acct-0002.pdf" into "acct-0002.job", the key
    // used in the report.
    const std::string job = name.substr(0, name.size() - 4) + ".job";
    // This has to be an ASSERT: the at() below throws when the job is missing from the report.
    ASSERT_EQ(first.count(job), 1u) << name << " was written but not reported";
    EXPECT_TRUE(Has(first.at(job), R"("status": "printed")")) << first.at(job);
  }
  EXPECT_TRUE(HiddenNames(out).empty());

  // The same folders again, with no signal this time. What the first report said of a job now
  // decides what this run must say of it.
  const CommandResult resume =
      RunCommand(kBatch, {"--out", out.Path(), "--jobs", "2", "--report", "-", jobs.Path()});
  EXPECT_EQ(resume.status, 0) << resume.err;
  const auto second = ReportByJob(resume.out);
  EXPECT_EQ(second.size(), static_cast<std::size_t>(kJobs));
  for (const auto& [job, line] : second) {
    // A job that the first report leaves out, or lists with another status, counts as not printed.
    // If 17 of the 40 were reported printed, the resume must skip those 17 and print the other 23.
    const bool printedBefore =
        first.count(job) == 1 && Has(first.at(job), R"("status": "printed")");
    EXPECT_TRUE(Has(line, printedBefore ? R"("status": "skipped")" : R"("status": "printed")"))
        << line;
  }
  EXPECT_EQ(CountPdfs(out), kJobs);
}

std::vector<StopCase> StopCases() {
  std::vector<StopCase> cases;
  // Three signals with four delays each make 12 cases. The longer delays may find the run already
  // over, which the test allows for.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const int delayMs : {0, 30, 150, 400}) cases.push_back({signal, delayMs});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Moments, BatchStop, ::testing::ValuesIn(StopCases()),
                         [](const ::testing::TestParamInfo<StopCase>& row) {
                           return std::string(sigabbrev_np(row.param.signal)) + "After" +
                                  std::to_string(row.param.delayMs) + "ms";
                         });

TEST(BillprintBatchFaults, AStoppedWorkerIsKilledAfterTheJobTimeLimit) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 12);
  BackgroundBatch run(
      {"--out", out.Path(), "--jobs", "2", "--job-timeout", "5", "--report", "-", jobs.Path()});
  run.CloseInput();
  pid_t stopped = -1;
  // Both conditions must hold in one poll: a PDF shows that work is under way, and a worker must
  // be there to be stopped. The pid is stored only then.
  ASSERT_TRUE(WaitFor([&] {
    const auto workers = run.Workers();
    if (CountPdfs(out) < 1 || workers.empty()) return false;
    stopped = workers[0];
    return true;
  }));
  // SIGSTOP cannot be caught or ignored, so the worker cannot report or end by itself. The batch
  // has to notice the 5 s limit and end it from outside.
  kill(stopped, SIGSTOP);
  const auto status = run.Wait();
  ASSERT_TRUE(status) << run.Err();
  const auto report = ReportByJob(run.Out());
  ASSERT_EQ(report.size(), 12u) << run.Out();
  const int failed = CountStatus(report, "failed");
  // The stopped worker had (or was given) a job: it fails, unless the worker
  // was stopped after its PDF was in place.
  EXPECT_LE(failed, 1);
  // With no failure all 12 jobs are printed and the status is 0; with one, 11 are printed and it
  // is 3.
  EXPECT_EQ(CountStatus(report, "printed"), 12 - failed) << run.Out();
  EXPECT_EQ(*status, failed > 0 ? 3 : 0);
  for (const auto& [job, line] : report) {
    if (Has(line, R"("status": "failed")")) {
      EXPECT_TRUE(Has(line, "took longer than 5 s")) << line;
    }
  }
  // A killed worker that nobody waited for would still show as a zombie, state 'Z'. State 0
  // therefore asks that the batch has also reaped it.
  EXPECT_EQ(ProcessState(stopped), 0) << "the stopped worker is still there";
}

TEST(BillprintBatchFaults, AnIdleWorkerKilledIsReplacedForTheNextJob) {
  TempFolder jobs;
  TempFolder out;
  const auto paths = GoodJobs(jobs, 2);
  BackgroundBatch run({"--out", out.Path(), "--jobs", "1", "--report", "-", "-"});
  run.Feed(paths[0]);
  // The first job's report line shows that the job is done. As the input is still open, the only
  // worker now has nothing to do.
  ASSERT_TRUE(WaitFor([&] { return Has(run.Out(), "acct-0001.job"); })) << run.Err();
  const auto workers = run.Workers();
  ASSERT_EQ(workers.size(), 1u);
  kill(workers[0], SIGKILL);
  // 'Z' means the worker is dead but not yet reaped. Feeding the second path before that could
  // hand it to a worker that is still dying, which is a different case.
  ASSERT_TRUE(WaitFor([&] { return ProcessState(workers[0]) == 'Z'; }));
  run.Feed(paths[1]);
  run.CloseInput();
  const auto status = run.Wait();
  ASSERT_TRUE(status) << run.Err();
  // The worker held no job when it died, so its loss must not count as a failure.
  EXPECT_EQ(*status, 0) << run.Out();
  const auto report = ReportByJob(run.Out());
  ASSERT_EQ(report.size(), 2u);
  EXPECT_TRUE(Has(report.at("acct-0002.job"), R"("status": "printed")"))
      << report.at("acct-0002.job");
}

TEST(BillprintBatchFaults, MoreJobsThanTheOpenFileLimitAllowsAreLowered) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 30);
  // The 40 is the limit of open files for this run. It is below the 64 workers asked for, so the
  // run has to go on with fewer.
  BackgroundBatch run({"--out", out.Path(), "--jobs", "64", "--report", "-", jobs.Path()}, 40);
  run.CloseInput();
  const auto status = run.Wait();
  ASSERT_TRUE(status) << run.Err();
  EXPECT_EQ(*status, 0) << run.Err();
  const auto report = ReportByJob(run.Out());
  EXPECT_EQ(CountStatus(report, "printed"), 30) << run.Out();
  EXPECT_TRUE(Has(run.Err(), "billprint-batch: --jobs 64 lowered to ")) << run.Err();
}

// Two runs of one shard on one folder take turns; other shards of the same
// run share the folder freely.
TEST(BillprintBatchFaults, ASecondRunOfTheSameShardWaitsForTheFirst) {
  TempFolder jobs;
  TempFolder out;
  const auto paths = GoodJobs(jobs, 16);
  int inShard0 = 0;
  for (const std::string& path : paths) inShard0 += ShardOf(path, 2) == 0 ? 1 : 0;
  // With no job in shard 0 the wait below would be over at once, and the test would show nothing
  // about waiting.
  ASSERT_GT(inShard0, 0);

  // The first run holds the folder while it waits for more job paths.
  BackgroundBatch first(
      {"--out", out.Path(), "--shard", "0/2", "--jobs", "1", "--report", "-", "-"});
  for (const std::string& path : paths) first.Feed(path);
  // Its PDFs are all written by now, but its input is still open, so the first run has not ended.
  // It was fed the paths of both shards and must print only those of shard 0.
  ASSERT_TRUE(WaitFor([&] { return CountPdfs(out) == inShard0; })) << first.Err();

  // RunCommand returns when the command has ended, so this run of shard 1 starts and finishes
  // while the first is still running.
  const CommandResult other = RunCommand(
      kBatch, {"--out", out.Path(), "--shard", "1/2", "--jobs", "1", "--report", "-", jobs.Path()});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_FALSE(Has(other.err, "waiting")) << other.err;
  EXPECT_EQ(CountStatus(ReportByJob(other.out), "printed"), 16 - inShard0);

  BackgroundBatch second(
      {"--out", out.Path(), "--shard", "0/2", "--jobs", "1", "--report", "-", jobs.Path()});
  second.CloseInput();
  EXPECT_TRUE(WaitFor([&] { return Has(second.Err(), "waiting for"); }, std::chrono::seconds(60)))
      << second.Err();
  // An empty standard output shows that no job has been reported yet, not even as skipped.
  EXPECT_TRUE(second.Out().empty()) << "the second run went ahead: " << second.Out();

  // Closing the input lets the first run end, and the second can then go on. The order matters:
  // waiting for the second run first would wait on a folder that is still held.
  first.CloseInput();
  const auto firstStatus = first.Wait();
  ASSERT_TRUE(firstStatus);
  EXPECT_EQ(*firstStatus, 0) << first.Err();
  EXPECT_EQ(CountStatus(ReportByJob(first.Out()), "printed"), inShard0);
  const auto secondStatus = second.Wait();
  ASSERT_TRUE(secondStatus);
  EXPECT_EQ(*secondStatus, 0) << second.Err();
  const auto again = ReportByJob(second.Out());
  // The first run printed the whole shard, so nothing is left but to skip it. Jobs of shard 1 do
  // not appear in this report.
  EXPECT_EQ(CountStatus(again, "skipped"), inShard0) << second.Out();
  EXPECT_EQ(again.size(), static_cast<std::size_t>(inShard0));
  EXPECT_TRUE(HiddenNames(out).empty());
}

}  // namespace
}  // namespace billprint::testing
