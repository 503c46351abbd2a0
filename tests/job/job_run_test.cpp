// SPDX-License-Identifier: Apache-2.0
#include "job/job_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "common/billprint_error.h"
#include "layouts/fund_statement_report.h"
#include "layouts/layout_registry.h"
#include "layouts/preprinted_form_design.h"
#include "layouts/preprinted_form_report.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

// A report that tells when it is freed (the smallest layout's design).
class TrackedReport : public StatementReport {
 public:
  // The log is held by reference and the code as a view, so the log and the characters behind the
  // code must both outlive the report.
  TrackedReport(std::string_view code, std::vector<std::string>& log)
      : StatementReport(PreprintedFormDesign(), PreprintedFormBindings()), code_(code), log_(log) {}
  // Puts the moment of destruction in the same log as the run's steps, so a test can see whether
  // the report went before or after the launcher closed.
  ~TrackedReport() override { log_.push_back("free"); }
  std::string_view Code() const { return code_; }

 private:
  std::string_view code_;
  std::vector<std::string>& log_;
};

// Runs RunJob with platform steps that mostly just write to log_, and a real job file in a folder
// of the test's own. The print and preview steps copy out of the report what tests compare later,
// since the run has freed it by the time Run returns.
class JobRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("billprint-job-run-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterised test's name contains a slash, as in ChoosesLayoutAndOutputMode/Kind3, so the
    // path can gain a level that create_directory alone would not make.
    fs::create_directories(dir_);
    job_ = (dir_ / "job.txt").string();

    platform_.disableTimer = [this] { log_.push_back("disable timer"); };
    platform_.hideTaskbarWindow = [this] { log_.push_back("hide"); };
    platform_.createReport =
        [this](const LayoutEntry& layout,
               const ReportParameters& parameters) -> std::unique_ptr<StatementReport> {
      log_.push_back("create");
      auto report = std::make_unique<TrackedReport>(layout.code, log_);
      report->SetParameters(parameters);
      return report;
    };
    platform_.print = [this](StatementReport& report) { Use(report, "print"); };
    platform_.preview = [this](StatementReport& report) { Use(report, "preview"); };
    platform_.noLayout = [this](const std::string& reason) { noLayoutReason_ = reason; };
    platform_.closeLauncher = [this] {
      // Looks at the file at the moment of closing, so the log shows whether the deletion came
      // first; a check after the run could not tell the order.
      log_.push_back(fs::exists(job_) ? "close, file kept" : "close, file gone");
    };
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& bytes) { std::ofstream(job_, std::ios::binary) << bytes; }

  JobRunEnding Run(const std::vector<std::string>& args) {
    // Passes the fixture's own members, so that tests can check afterwards what the run stored in
    // them and compare their addresses with the pointers the report got.
    return RunJob(args, LauncherData{memoContent_, memoText_, delimiter_, quote_}, platform_);
  }

  void Use(StatementReport& report, const char* what) {
    log_.push_back(what);
    seen_ = &report;
    // This cast is valid only for reports made by the createReport of SetUp; a test that puts
    // another in its place must keep its run from reaching Use.
    code_ = static_cast<TrackedReport&>(report).Code();
    jobLines_ = report.FJobLines;
    first_ = report.FFirstDataLine;
    last_ = report.FLastDataLine;
    delimiterSeen_ = report.FDelimiter;
    quoteSeen_ = report.FQuote;
    memoTextSeen_ = report.FMemoText;
    fileDuringRun_ = fs::exists(job_);
  }

  fs::path dir_;
  std::string job_;
  JobRunPlatform platform_;
  std::vector<std::string> log_;
  std::string noLayoutReason_;  // what the run said when line 0 named no layout

  JobLines memoContent_;
  WrappingSurface memoText_;
  std::string delimiter_;
  std::string quote_;

  const StatementReport* seen_ = nullptr;
  std::string_view code_;  // the layout the report was created for
  const JobLineSource* jobLines_ = nullptr;
  int first_ = 0;
  int last_ = 0;
  std::string delimiterSeen_;
  std::string quoteSeen_;
  const WrappingSurface* memoTextSeen_ = nullptr;
  bool fileDuringRun_ = false;
};

using Log = std::vector<std::string>;

// The second argument's sixteenth character and the third's fifteenth, here ; and |, are what the
// report gets as delimiter and quote; the digits before them are dropped.
TEST_F(JobRunTest, PrintsTheLayoutOfLine0WithTheReportParameters) {
  Write("1\r\n0\r\n\r\n\r\n|1|;|a|\r\n|2|;|b|\r\n");
  EXPECT_EQ(Run({job_, "123456789012345;", "12345678901234|"}), JobRunEnding::Printed);
  EXPECT_EQ(log_, (Log{"disable timer", "hide", "create", "print", "free", "close, file gone"}));
  EXPECT_EQ(code_, "1");
  EXPECT_EQ(jobLines_, &memoContent_);
  EXPECT_EQ(first_, 4);
  EXPECT_EQ(last_, 5);
  EXPECT_EQ(delimiterSeen_, ";");
  EXPECT_EQ(quoteSeen_, "|");
  EXPECT_EQ(memoTextSeen_, &memoText_);
  EXPECT_TRUE(fileDuringRun_);
  // The launcher keeps what it read.
  EXPECT_EQ(delimiter_, ";");
  EXPECT_EQ(quote_, "|");
  EXPECT_EQ(memoContent_.LineCount(), 6);
}

struct KindCase {
  const char* name;
  std::string text;
  JobRunEnding outcome;
  std::string_view code;  // the layout created; empty: none
  // Index of the text's last line, even when the text ends before any data: Kind0Prints has two
  // lines and expects 1, OnlyTheKindLine has one and expects 0.
  int lastDataLine;
  // Without a layout: why, as the run tells the launcher, JOB standing for
  // the job file's path.
  std::string noLayoutReason = "";
};

// Shown by name in test listings.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class JobRunKindTest : public JobRunTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(JobRunKindTest, ChoosesLayoutAndOutputMode) {
  const KindCase& c = GetParam();
  Write(c.text);
  EXPECT_EQ(Run({job_}), c.outcome);
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_EQ(log_.back(), "close, file gone");
  if (c.outcome == JobRunEnding::NoLayout) {
    // No create, print or free entry: without a layout the run makes no report, yet it still
    // deletes the file and closes the launcher.
    EXPECT_EQ(log_, (Log{"disable timer", "hide", "close, file gone"}));
    std::string reason = c.noLayoutReason;
    // A case without a layout must have JOB in its reason: find would otherwise give npos, and
    // replace throws on that.
    reason.replace(reason.find("JOB"), 3, job_);
    EXPECT_EQ(noLayoutReason_, reason);
    // Use never ran, so the members checked below still hold their initial values.
    return;
  }
  EXPECT_EQ(noLayoutReason_, "");
  EXPECT_EQ(code_, c.code);
  EXPECT_EQ(last_, c.lastDataLine);
  // Run got only the path, so these are the defaults for a run without the other two arguments.
  EXPECT_EQ(delimiterSeen_, ",");
  EXPECT_EQ(quoteSeen_, "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JobRunKindTest,
    ::testing::Values(KindCase{"Kind0Prints", "0\r\n0\r\n", JobRunEnding::Printed, "0", 1},
                      KindCase{"Kind2Previews", "2\r\n 1 \r\n\r\n\r\n\"1\"\r\n",
                               JobRunEnding::Previewed, "2", 4},
                      KindCase{"OnlyTheKindLine", "1", JobRunEnding::Printed, "1", 0},
                      KindCase{"Kind3", "3\r\n0\r\n", JobRunEnding::NoLayout, "", 0,
                               R"(line 0 of JOB names no layout ("0", "1" or "2"))"},
                      KindCase{"EmptyFile", "", JobRunEnding::NoLayout, "", 0,
                               R"(line 0 of JOB names no layout ("0", "1" or "2"))"},
                      KindCase{"ByteOrderMark",
                               "\xEF\xBB\xBF"
                               "1\r\n0\r\n",
                               JobRunEnding::NoLayout, "", 0,
                               "JOB: line 0 begins with a byte order mark (job files are GBK text "
                               R"(without one), so it names no layout ("0", "1" or "2"))"}),
    [](const ::testing::TestParamInfo<KindCase>& param) { return param.param.name; });

TEST_F(JobRunTest, MissingFileStopsBeforeAnyReport) {
  try {
    Run({job_});
    FAIL() << "no error";
  } catch (const BillprintError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + job_);
  }
  EXPECT_EQ(log_, (Log{"disable timer", "hide"}));
}

TEST_F(JobRunTest, ErrorWhilePrintingFreesTheReportAndKeepsTheFile) {
  Write("1\r\n0\r\n");
  platform_.print = [this](StatementReport&) {
    log_.push_back("print");
    throw BillprintError("printer failed");
  };
  EXPECT_THROW(Run({job_}), BillprintError);
  // The exception frees the report as it leaves the run, and the missing close entry shows that
  // the launcher was not closed.
  EXPECT_EQ(log_, (Log{"disable timer", "hide", "create", "print", "free"}));
  EXPECT_TRUE(fs::exists(job_));
}

TEST_F(JobRunTest, LoadsAndDeletesTheTrimmedPath) {
  // Relative names, so that the untrimmed argument names a file of its own.
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);
  Write("3\r\n");
  const std::string untrimmed = " job.txt\t";
  { std::ofstream(untrimmed) << "not the job"; }  // only the close step may touch it
  EXPECT_EQ(Run({untrimmed}), JobRunEnding::NoLayout);
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_TRUE(fs::exists(untrimmed));
  // The working directory belongs to the whole process: leave dir_ before TearDown removes it, or
  // later tests would start in a folder that is gone.
  fs::current_path(saved);
}

// A job file written anew under the same name while the statement prints is
// another job: it stays, and the launcher hears of it.
TEST_F(JobRunTest, JobFileReplacedDuringTheRunIsLeftAlone) {
  Write("1\r\n0\r\n");
  platform_.print = [this](StatementReport&) {
    const std::string next = (dir_ / "next.txt").string();
    std::ofstream(next, std::ios::binary) << "1\r\n0\r\nthe next job\r\n";
    // Both files exist at this moment, so the new one has an inode of its own; writing over job_
    // in place would have kept the old inode.
    fs::rename(next, job_);
  };
  std::vector<std::string> left;
  platform_.jobFileLeft = [&left](const std::string& path) { left.push_back(path); };
  EXPECT_EQ(Run({" " + job_}), JobRunEnding::Printed);
  ASSERT_TRUE(fs::exists(job_));
  std::ifstream kept(job_, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "1\r\n0\r\nthe next job\r\n");
  EXPECT_EQ(left, (std::vector<std::string>{job_}));
}

TEST_F(JobRunTest, JobFileReadIsReportedWithItsIdentity) {
  Write("3\r\n");
  struct stat info {};
  // Taken before the run, since the run deletes the file and nothing would be left to ask.
  ASSERT_EQ(::stat(job_.c_str(), &info), 0);
  JobFileIdentity read;
  std::string path;
  platform_.jobFileRead = [&](const std::string& p, const JobFileIdentity& identity) {
    path = p;
    read = identity;
  };
  EXPECT_EQ(Run({job_ + " "}), JobRunEnding::NoLayout);
  EXPECT_EQ(path, job_);
  EXPECT_EQ(read.device, info.st_dev);
  EXPECT_EQ(read.inode, info.st_ino);
  EXPECT_FALSE(fs::exists(job_));
}

TEST_F(JobRunTest, RealReportsForEachKind) {
  platform_.createReport = nullptr;  // the layouts' own CreateReport
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"0", typeid(TfrmBillPrintSCDZD).name()},
      {"1", typeid(TfrmBillPrintJJJYDZD).name()},
      {"2", typeid(TfrmBillPrintJJZHDZD).name()}};
  for (const auto& [line0, expectedClass] : kinds) {
    SCOPED_TRACE(line0);
    Write(line0 + "\r\n0\r\n");
    std::string type;
    // typeid on a reference to a polymorphic type gives the class of the object itself, not
    // StatementReport; the name is kept because the report is freed before the comparison.
    platform_.print = [&type](StatementReport& report) { type = typeid(report).name(); };
    EXPECT_EQ(Run({job_}), JobRunEnding::Printed);
    EXPECT_EQ(type, expectedClass);
  }
}

}  // namespace
}  // namespace billprint
