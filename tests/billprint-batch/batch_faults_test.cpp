// SPDX-License-Identifier: Apache-2.0
// billprint-batch in a hostile or unlucky environment: odd files at PDF
// names, signals at any moment, stopped and killed workers, the run killed
// alone, a low limit of open files, two runs on one folder, a folder it
// cannot write in. Every run must end, and its report must tell the truth
// about every PDF.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "job/job_names.h"
#include "tests/billprint-batch/batch_test_support.h"

namespace billprint::testing {
namespace {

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
  std::function<void(const std::string& pdf, const TempFolder& out)> make;
  bool force;
  const char* says;
};

void PrintTo(const TakenName& taken, std::ostream* out) { *out << taken.name; }

class BatchPdfNameTaken : public ::testing::TestWithParam<TakenName> {};

TEST_P(BatchPdfNameTaken, FailsThatJobAndPrintsTheOthers) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 4);
  const std::string pdf = out.File("acct-0002.pdf");
  GetParam().make(pdf, out);
  std::vector<std::string> args{"--out", out.Path(), "--jobs", "2", "--report", "-", jobs.Path()};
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
  EXPECT_EQ(CountStatus(report, "printed"), 3) << run.Out();
  struct stat info {};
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
       mkfifo(out.File("elsewhere").c_str(), 0600);
       symlink(out.File("elsewhere").c_str(), pdf.c_str());
     },
     false, "is taken by a FIFO"},
    {"Folder", [](const std::string& pdf, const TempFolder&) { mkdir(pdf.c_str(), 0700); }, false,
     "is taken by a folder"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BatchPdfNameTaken, ::testing::ValuesIn(kTakenNames),
                         [](const ::testing::TestParamInfo<TakenName>& row) {
                           return std::string(row.param.name);
                         });

// A stop signal at some moment of a run: the run ends with its summary, and
// every PDF it committed is reported printed, so that a resume skips it.
struct StopCase {
  int signal;
  int delayMs;  // after the first worker started
};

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
    ASSERT_TRUE(WaitFor([&] { return !run.Workers().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().delayMs));
    run.Signal(GetParam().signal);
    const auto status = run.Wait();
    ASSERT_TRUE(status) << "ended by a signal or still running: " << run.Err();
    const std::string err = run.Err();
    if (Has(err, "billprint-batch: stopped after ")) {
      EXPECT_EQ(*status, 1) << err;
    } else {
      // The run was over before the signal came.
      EXPECT_TRUE(Has(err, "40 jobs: 40 printed")) << err;
    }
  }
  const auto first = ReportByJob(ReadFile(reports.File("first.jsonl")));
  for (const std::string& name : out.Names()) {
    if (name[0] == '.' || !name.ends_with(".pdf")) continue;
    const std::string job = name.substr(0, name.size() - 4) + ".job";
    ASSERT_EQ(first.count(job), 1u) << name << " was written but not reported";
    EXPECT_TRUE(Has(first.at(job), R"("status": "printed")")) << first.at(job);
  }
  EXPECT_TRUE(HiddenNames(out).empty());

  const CommandResult resume =
      RunCommand(kBatch, {"--out", out.Path(), "--jobs", "2", "--report", "-", jobs.Path()});
  EXPECT_EQ(resume.status, 0) << resume.err;
  const auto second = ReportByJob(resume.out);
  EXPECT_EQ(second.size(), static_cast<std::size_t>(kJobs));
  for (const auto& [job, line] : second) {
    const bool printedBefore =
        first.count(job) == 1 && Has(first.at(job), R"("status": "printed")");
    EXPECT_TRUE(Has(line, printedBefore ? R"("status": "skipped")" : R"("status": "printed")"))
        << line;
  }
  EXPECT_EQ(CountPdfs(out), kJobs);
}

std::vector<StopCase> StopCases() {
  std::vector<StopCase> cases;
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
  ASSERT_TRUE(WaitFor([&] {
    const auto workers = run.Workers();
    if (CountPdfs(out) < 1 || workers.empty()) return false;
    stopped = workers[0];
    return true;
  }));
  kill(stopped, SIGSTOP);
  const auto status = run.Wait();
  ASSERT_TRUE(status) << run.Err();
  const auto report = ReportByJob(run.Out());
  ASSERT_EQ(report.size(), 12u) << run.Out();
  const int failed = CountStatus(report, "failed");
  // The stopped worker had (or was given) a job: it fails, unless the worker
  // was stopped after its PDF was in place.
  EXPECT_LE(failed, 1);
  EXPECT_EQ(CountStatus(report, "printed"), 12 - failed) << run.Out();
  EXPECT_EQ(*status, failed > 0 ? 3 : 0);
  for (const auto& [job, line] : report) {
    if (Has(line, R"("status": "failed")")) {
      EXPECT_TRUE(Has(line, "took longer than 5 s")) << line;
    }
  }
  EXPECT_EQ(ProcessState(stopped), 0) << "the stopped worker is still there";
}

TEST(BillprintBatchFaults, AnIdleWorkerKilledIsReplacedForTheNextJob) {
  TempFolder jobs;
  TempFolder out;
  const auto paths = GoodJobs(jobs, 2);
  BackgroundBatch run({"--out", out.Path(), "--jobs", "1", "--report", "-", "-"});
  run.Feed(paths[0]);
  ASSERT_TRUE(WaitFor([&] { return Has(run.Out(), "acct-0001.job"); })) << run.Err();
  const auto workers = run.Workers();
  ASSERT_EQ(workers.size(), 1u);
  kill(workers[0], SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return ProcessState(workers[0]) == 'Z'; }));
  run.Feed(paths[1]);
  run.CloseInput();
  const auto status = run.Wait();
  ASSERT_TRUE(status) << run.Err();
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
  ASSERT_GT(inShard0, 0);

  // The first run holds the folder while it waits for more job paths.
  BackgroundBatch first(
      {"--out", out.Path(), "--shard", "0/2", "--jobs", "1", "--report", "-", "-"});
  for (const std::string& path : paths) first.Feed(path);
  ASSERT_TRUE(WaitFor([&] { return CountPdfs(out) == inShard0; })) << first.Err();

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
  EXPECT_TRUE(second.Out().empty()) << "the second run went ahead: " << second.Out();

  first.CloseInput();
  const auto firstStatus = first.Wait();
  ASSERT_TRUE(firstStatus);
  EXPECT_EQ(*firstStatus, 0) << first.Err();
  EXPECT_EQ(CountStatus(ReportByJob(first.Out()), "printed"), inShard0);
  const auto secondStatus = second.Wait();
  ASSERT_TRUE(secondStatus);
  EXPECT_EQ(*secondStatus, 0) << second.Err();
  const auto again = ReportByJob(second.Out());
  EXPECT_EQ(CountStatus(again, "skipped"), inShard0) << second.Out();
  EXPECT_EQ(again.size(), static_cast<std::size_t>(inShard0));
  EXPECT_TRUE(HiddenNames(out).empty());
}

// A folder the run cannot write in would fail every job alike: the run
// stops before any, with one message and the status of a run that cannot
// be used.
TEST(BillprintBatchFaults, AnOutputFolderTheRunCannotWriteInStopsItBeforeAnyJob) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 3);
  const std::string pdfs = out.File("pdfs");
  ASSERT_EQ(mkdir(pdfs.c_str(), 0555), 0);
  // Root may write anywhere: the run is then made as nobody.
  chmod(out.Path().c_str(), 0755);
  chmod(jobs.Path().c_str(), 0755);
  ProgramRun program;
  program.program = kBatch;
  program.args = {"--out", pdfs, "--jobs", "2", "--report", "-", jobs.Path()};
  program.asNobody = CanRunAsNobody();
  const ProgramResult run = RunProgram(program);
  EXPECT_EQ(run.status, 2) << run.standardError;
  EXPECT_EQ(run.standardError,
            "billprint-batch: cannot write in the output folder " + pdfs + ": Permission denied\n");
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_TRUE(std::filesystem::is_empty(pdfs));
}

// One line of an appended report: the job's file name, its status and pages
// (-1 for null).
struct ReportLine {
  std::string job;
  std::string status;
  int pages = -1;
};

std::vector<ReportLine> ReportLines(const std::string& report) {
  static const std::regex line(
      R"re("job": "(?:[^"]*/)?([^"/]+)".*"status": "([a-z-]+)", "pages": (null|\d+))re");
  std::vector<ReportLine> lines;
  std::istringstream text(report);
  for (std::string entry; std::getline(text, entry);) {
    std::smatch found;
    if (!std::regex_search(entry, found, line)) {
      ADD_FAILURE() << "not a report line: " << entry;
      continue;
    }
    lines.push_back({found[1], found[2], found[3] == "null" ? -1 : std::stoi(found[3])});
  }
  return lines;
}

std::set<std::string> PdfNames(const TempFolder& folder) {
  std::set<std::string> names;
  for (const std::string& name : folder.Names()) {
    if (name[0] != '.' && name.ends_with(".pdf")) names.insert(name);
  }
  return names;
}

// Tagged PDFs (the default) end with a cross-reference stream, untagged
// ones with a table: the run reads the pages through either.
TEST(BillprintBatchFaults, AResumedRunsSkippedLinesCarryThePages) {
  for (const bool untagged : {false, true}) {
    TempFolder jobs;
    TempFolder out;
    GoodJobs(jobs, 3);
    std::vector<std::string> args = {"--out", out.Path(), "--jobs", "2", "--report", "-"};
    if (untagged) args.push_back("--untagged");
    args.push_back(jobs.Path());
    const CommandResult first = RunCommand(kBatch, args);
    ASSERT_EQ(first.status, 0) << first.err;
    const CommandResult again = RunCommand(kBatch, args);
    ASSERT_EQ(again.status, 0) << again.err;
    std::map<std::string, int> printedPages;
    for (const ReportLine& line : ReportLines(first.out)) printedPages[line.job] = line.pages;
    const std::vector<ReportLine> skipped = ReportLines(again.out);
    ASSERT_EQ(skipped.size(), 3u) << again.out;
    for (const ReportLine& line : skipped) {
      EXPECT_EQ(line.status, "skipped");
      EXPECT_GT(line.pages, 0) << line.job << (untagged ? " untagged" : " tagged");
      EXPECT_EQ(line.pages, printedPages.at(line.job)) << line.job;
    }
  }
}

// kill -9 of the run alone (not its process group), as the out-of-memory
// killer or an operator does, at a different moment each round, then a run
// to the end: the workers end with the run, none puts a PDF in place after
// it, and every job has exactly one line that says it was printed, or a
// resumed run's skipped line with its pages. Ten rounds over 400 jobs (a
// smaller run than a real one, the same moments).
TEST(BillprintBatchFaults, KillingTheRunAloneLeavesNoStatementUnreported) {
  // The killed run's workers become this test's children, to be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  TempFolder jobs;
  TempFolder out;
  TempFolder reports;
  constexpr int kJobs = 400;
  constexpr int kRounds = 10;
  GoodJobs(jobs, kJobs);
  const std::string report = reports.File("report.jsonl");
  const auto printedCount = [&] {
    const std::string text = FileExists(report) ? ReadFile(report) : std::string();
    int count = 0;
    for (std::size_t at = text.find(R"("status": "printed")"); at != std::string::npos;
         at = text.find(R"("status": "printed")", at + 1)) {
      ++count;
    }
    return count;
  };
  std::mt19937 random(30);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Killed once it has printed 1 to 25 statements more (and is at work on
    // the next ones), after a resumed run's skipped lines.
    const int before = printedCount();
    const int further = std::uniform_int_distribution<int>(1, 25)(random);
    BackgroundBatch run(
        {"--out", out.Path(), "--jobs", "2", "--append-report", report, jobs.Path()});
    run.CloseInput();
    ASSERT_TRUE(WaitFor([&] { return printedCount() >= before + further; })) << run.Err();
    run.Signal(SIGKILL);
    EXPECT_FALSE(run.Wait()) << "the run ended before it was killed";
    const std::set<std::string> atItsEnd = PdfNames(out);
    // Its workers end with it: no child of this test is left.
    const bool workersGone = WaitFor(
        [] {
          int status = 0;
          while (waitpid(-1, &status, WNOHANG) > 0) {
          }
          return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(workersGone) << "a worker outlived its run";
    EXPECT_EQ(PdfNames(out), atItsEnd) << "a worker put a PDF in place after its run ended";
  }
  const CommandResult last = RunCommand(
      kBatch, {"--out", out.Path(), "--jobs", "2", "--append-report", report, jobs.Path()});
  ASSERT_EQ(last.status, 0) << last.err;

  std::map<std::string, int> printed;
  std::map<std::string, int> skippedPages;
  int pagesOfAStatement = -1;
  for (const ReportLine& line : ReportLines(ReadFile(report))) {
    if (line.status == "printed") {
      ++printed[line.job];
      pagesOfAStatement = line.pages;
    } else {
      ASSERT_EQ(line.status, "skipped") << line.job;
      skippedPages[line.job] = line.pages;
    }
  }
  ASSERT_GT(pagesOfAStatement, 0);
  for (int i = 1; i <= kJobs; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "acct-%04d.job", i);
    if (printed.count(name) != 0) {
      EXPECT_EQ(printed.at(name), 1) << name << " printed twice";
    } else {
      ASSERT_EQ(skippedPages.count(name), 1u) << name << " never reported";
      EXPECT_EQ(skippedPages.at(name), pagesOfAStatement) << name;
    }
  }
  EXPECT_EQ(CountPdfs(out), kJobs);
  EXPECT_TRUE(HiddenNames(out).empty());
}

// kill -9 while finished statements are held to be put on disk together: of
// the run alone (its workers follow it), and of the run and its workers at
// once. Every statement the report says printed is under its name, whole
// (qpdf reads every object and stream of it without a word, it has its two
// pages, and its text is the statement's rendered alone); no PDF is left
// under a name half written and no part file is left at all. Three rounds,
// each killed after 1 to 60 statements more.
enum class Killed { kRunAlone, kRunAndWorkers };

class BatchKilled : public ::testing::TestWithParam<Killed> {};

TEST_P(BatchKilled, EveryReportedStatementIsWholeUnderItsName) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the run's workers, to be waited for
  TempFolder jobs;
  TempFolder out;
  TempFolder reports;
  constexpr int kJobs = 300;
  GoodJobs(jobs, kJobs);
  const CommandResult alone =
      RunCommand(kRender, {"--date", "20261215", "--pdf", reports.File("alone.pdf"), kExample});
  ASSERT_EQ(alone.status, 0) << alone.err;
  // A worker's later statements embed the font from pieces it compressed
  // before, so their bytes differ from the statement's alone; what they
  // read as does not. A PDF is checked again only when its file changed.
  const std::string aloneText = PdfText(reports.File("alone.pdf"));
  ASSERT_NE(aloneText, "");
  std::map<std::string, std::pair<ino_t, off_t>> checked;
  const auto expectWhole = [&](const std::string& pdf) {
    struct stat info {};
    ASSERT_EQ(stat(pdf.c_str(), &info), 0) << pdf;
    const std::pair<ino_t, off_t> file{info.st_ino, info.st_size};
    const auto found = checked.find(pdf);
    if (found != checked.end() && found->second == file) return;
    const CommandResult check = RunCommand("qpdf", {"--check", pdf});
    EXPECT_EQ(check.status, 0) << pdf << "\n" << check.out << check.err;
    EXPECT_EQ(check.err, "") << pdf;
    EXPECT_TRUE(Has(check.out, "No syntax or stream encoding errors")) << pdf << "\n" << check.out;
    EXPECT_EQ(PdfPageCount(pdf), 2) << pdf;
    EXPECT_EQ(PdfText(pdf), aloneText) << pdf;
    checked[pdf] = file;
  };
  const std::string report = reports.File("report.jsonl");
  const auto printed = [&] {
    std::set<std::string> names;
    if (!FileExists(report)) return names;
    for (const ReportLine& line : ReportLines(ReadFile(report))) {
      if (line.status == "printed") names.insert(line.job);
    }
    return names;
  };
  std::mt19937 random(33);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t before = printed().size();
    const std::size_t further = std::uniform_int_distribution<std::size_t>(1, 60)(random);
    BackgroundBatch run({"--out", out.Path(), "--jobs", "2", "--date", "20261215",
                         "--append-report", report, jobs.Path()});
    run.CloseInput();
    ASSERT_TRUE(WaitFor([&] { return printed().size() >= before + further; })) << run.Err();
    const std::vector<pid_t> workers = run.Workers();
    run.Signal(SIGKILL);
    if (GetParam() == Killed::kRunAndWorkers) {
      for (const pid_t worker : workers) kill(worker, SIGKILL);
    }
    EXPECT_FALSE(run.Wait()) << "the run ended before it was killed";
    ASSERT_TRUE(WaitFor(
        [] {
          int status = 0;
          while (waitpid(-1, &status, WNOHANG) > 0) {
          }
          return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
        },
        std::chrono::seconds(30)))
        << "a worker outlived its run";

    for (const std::string& job : printed()) {
      const std::string pdf = out.File(job.substr(0, job.size() - 4) + ".pdf");
      ASSERT_TRUE(FileExists(pdf)) << job << " was reported printed";
      expectWhole(pdf);
    }
    for (const std::string& name : out.Names()) {
      if (name.ends_with(".lock")) continue;  // the shard's run lock
      EXPECT_NE(name[0], '.') << "part file " << name;
      if (name[0] == '.') continue;
      expectWhole(out.File(name));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kills, BatchKilled,
                         ::testing::Values(Killed::kRunAlone, Killed::kRunAndWorkers),
                         [](const ::testing::TestParamInfo<Killed>& row) {
                           return row.param == Killed::kRunAlone ? "RunAlone" : "RunAndWorkers";
                         });

}  // namespace
}  // namespace billprint::testing
