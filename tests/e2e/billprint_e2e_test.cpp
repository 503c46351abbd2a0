// SPDX-License-Identifier: Apache-2.0
// The real billprint program against the tests' private print server, run as
// on an unattended print server: no display, so errors go to standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/print_server.h"
#include "tests/e2e/program_run.h"
#include "tests/support/child_process.h"

namespace billprint::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kBillprint = BILLPRINT_PROGRAM;
const fs::path kExamples = BILLPRINT_EXAMPLES;
const fs::path kFixtures = BILLPRINT_E2E_FIXTURES;
const std::string kJobName = "开放式基金 对账单";  // UTF-8, as CUPS logs it

class BillprintProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning()) << "no print server in " << server_.Dir();
    dir_ = fs::temp_directory_path() /
           ("billprint-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "runtime");
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    job_ = (dir_ / "job.txt").string();
    ASSERT_TRUE(server_.WaitUntilIdle());
    jobsBefore_ = server_.JobCount();
    pageLogBefore_ = server_.PageLog().size();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void CopyJob(const fs::path& from) { fs::copy_file(from, job_); }

  // billprint with the test's print server and no display, no printer
  // override and a home of its own (so no lpoptions file can redirect it).
  ProgramResult Billprint(const std::vector<std::string>& args,
                          std::optional<std::string> cupsServer = std::nullopt) {
    return RunProgram(
        kBillprint, args,
        testing::HeadlessEnvironment(cupsServer ? *cupsServer : server_.Socket(),
                                     (dir_ / "home").string(), (dir_ / "runtime").string()));
  }

  int NewJobs() const { return server_.JobCount() - jobsBefore_; }

  // Prints an example job as the caller would: status 0, the job file gone,
  // one job named for the statement with the given number of pages. Returns
  // the printed text.
  std::string PrintExample(const char* job, int pages) {
    CopyJob(kExamples / job);
    const ProgramResult result = Billprint({job_});
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardError.find("billprint:"), std::string::npos) << result.standardError;
    EXPECT_FALSE(fs::exists(job_));
    EXPECT_EQ(NewJobs(), 1);
    EXPECT_TRUE(server_.WaitUntilIdle());
    const std::vector<std::string> log = server_.PageLog();
    EXPECT_EQ(log.size(), pageLogBefore_ + 1);
    if (!log.empty()) {
      EXPECT_NE(log.back().find(kJobName), std::string::npos) << log.back();
    }
    const std::string info = ReadCommand("pdfinfo '" + server_.PrintedPdf() + "' 2>/dev/null");
    EXPECT_NE(info.find("Title:           " + kJobName), std::string::npos) << info;
    EXPECT_NE(info.find("pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages)), std::string::npos) << info;
    return PrintedText();
  }

  // Text of the PDF the print server received.
  std::string PrintedText() const {
    return ReadCommand("pdftotext -enc UTF-8 '" + server_.PrintedPdf() + "' - 2>/dev/null");
  }

  PrintServer server_{BILLPRINT_CUPS_DIR};
  fs::path dir_;
  std::string job_;
  int jobsBefore_ = 0;
  std::size_t pageLogBefore_ = 0;
};

TEST_F(BillprintProgramTest, PrintsFundTransactionStatementAsOneNamedJob) {
  // The two pages of the statement with the job's header record and rows.
  const std::string text = PrintExample("fund-transaction.job", 2);
  for (const char* expected :
       {"310131", "浙江省杭州市余杭区人民西路220号", "黄琳", "基金账号：824628194821",
        "投资者名称：黄琳", "余额表", "截止日期：20241127", "富国蓝筹货币", "交易清单", "时间段：",
        "至 20241127", "交易清单(承上页)", "重要提示：", "依此类推。", "第", "页"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

TEST_F(BillprintProgramTest, PrintsFundAccountStatement) {
  // Products in the holdings list and in the transaction list's captions,
  // both lists and the notes.
  const std::string text = PrintExample("fund-account.job", 2);
  for (const char* expected :
       {"基金账号：814538401916", "余额表", "产品代码", "产品简称", "持有余额(份)", "参考市值(元)",
        "景顺长城蓝筹纯债A", "210786.47", "交易清单", "交易清单(承上页)", "成交金额(元)",
        "重要提示：", "依此类推。"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  for (const char* absent : {"基金代码", "分红方式", "未付收益(元)"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
}

// Pre-printed stationery gets the values alone: none of the layout's design
// placeholders may reach the sheet.
TEST_F(BillprintProgramTest, PrintsPreprintedFormValuesWithoutPlaceholders) {
  const std::string text = PrintExample("preprinted-form.job", 2);
  // Mailing block, investor line, value block (the final field "END" on the
  // place of field 38), then rows of page 1 and of page 2.
  for (const char* expected :
       {"310927",      "浙江省",    "毛洋玉",   "毛洋玉 :",  "831671628598", "T2082816969",
        "177****9680", "577014.42", "稳健型",   "350514.92", "195260.75",    "492749.25",
        "R5",          "END",       "20241031", "20241102",  "93831.56",     "25085.30",
        "102856.52",   "3.7405",    "20250424", "128715.52"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  for (const char* placeholder :
       {"QRLabel", "qrlbl", "QRDBText", "LabZipCode", "LabAddress", "LabSJRName", "对账单"}) {
    EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
  }
}

TEST_F(BillprintProgramTest, DelimiterAndQuoteFromArguments2And3) {
  CopyJob(kFixtures / "pipe-apostrophe.job");
  const ProgramResult result = Billprint({job_, "DDDDDDDDDDDDDDD|", "QQQQQQQQQQQQQQ'"});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_EQ(NewJobs(), 1);
  ASSERT_TRUE(server_.WaitUntilIdle());
  EXPECT_NE(PrintedText().find("814538401916"), std::string::npos);
}

struct NothingToPrintCase {
  const char* name;
  std::string text;
  // Standard error, whole, JOB standing for the job file's path.
  std::string err;
};

// Shown by name in test listings.
void PrintTo(const NothingToPrintCase& c, std::ostream* out) { *out << c.name; }

class BillprintNothingToPrintTest : public BillprintProgramTest,
                                    public ::testing::WithParamInterface<NothingToPrintCase> {};

// Nothing printed, the job file deleted as designed, and status 3 with one
// line on standard error, so the caller can tell it from a printed statement.
TEST_P(BillprintNothingToPrintTest, DeletesJobFileAndEndsWithStatus3AndOneLine) {
  {
    std::ofstream file(job_, std::ios::binary);
    file << GetParam().text;
  }
  const ProgramResult result = Billprint({job_});
  EXPECT_EQ(result.status, 3) << result.standardError;
  std::string err = GetParam().err;
  err.replace(err.find("JOB"), 3, job_);
  EXPECT_EQ(result.standardError, err);
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_EQ(NewJobs(), 0);
}

const char kNamesNoLayout[] =
    R"(billprint: line 0 of JOB names no layout ("0", "1" or "2"); nothing printed)"
    "\n";

INSTANTIATE_TEST_SUITE_P(
    Jobs, BillprintNothingToPrintTest,
    ::testing::Values(NothingToPrintCase{"Kind3", "3\r\n0\r\n", kNamesNoLayout},
                      NothingToPrintCase{"Kind7", "7\r\n0\r\n", kNamesNoLayout},
                      NothingToPrintCase{"EmptyFile", "", kNamesNoLayout},
                      NothingToPrintCase{"ByteOrderMark",
                                         "\xEF\xBB\xBF"
                                         "1\r\n0\r\n",
                                         "billprint: JOB: line 0 begins with a byte order mark "
                                         "(job files are GBK text without one), so it names no "
                                         R"(layout ("0", "1" or "2"); nothing printed)"
                                         "\n"}),
    [](const ::testing::TestParamInfo<NothingToPrintCase>& param) { return param.param.name; });

struct FailureCase {
  const char* name;
  const char* fixture;       // copied to the job file; nullptr: no job file
  const char* cupsServer;    // nullptr: the tests' server
  const char* messageStart;  // what standard error begins with
};

// Shown by name in test listings.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class BillprintFailureTest : public BillprintProgramTest,
                             public ::testing::WithParamInterface<FailureCase> {};

// Without a display nobody could close an error box: the error goes to
// standard error, the program ends with status 1 and the job file stays.
TEST_P(BillprintFailureTest, ReportsOnStandardErrorKeepsJobFileAndEndsWithStatus1) {
  const FailureCase& c = GetParam();
  if (c.fixture != nullptr) CopyJob(fs::path(BILLPRINT_SOURCE_DIR) / c.fixture);
  const ProgramResult result =
      Billprint({job_}, c.cupsServer ? std::optional<std::string>((dir_ / c.cupsServer).string())
                                     : std::nullopt);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.standardError.find(std::string("billprint: ") + c.messageStart),
            std::string::npos)
      << result.standardError;
  EXPECT_EQ(fs::exists(job_), c.fixture != nullptr);
  EXPECT_EQ(NewJobs(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, BillprintFailureTest,
    ::testing::Values(FailureCase{"MissingJobFile", nullptr, nullptr, "Cannot open file /"},
                      FailureCase{"PreviewWithoutDisplay", "tests/e2e/fixtures/preview.job",
                                  nullptr, "Cannot show the preview: no display"},
                      FailureCase{"HoldingWith41Fields", "tests/e2e/fixtures/holding-41-fields.job",
                                  nullptr,
                                  "line 5: holding record has 41 fields, more than 40 (mdtTemp2: "
                                  "Field 'c_col41' not found)\n"},
                      // A print server that is not there: the statement must not be
                      // lost without a word, and the message names the server.
                      FailureCase{"NoPrintServer", "examples/fund-transaction.job",
                                  "no-such-server.sock", "Cannot reach the print server /"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST_F(BillprintProgramTest, MissingJobFileMessageNamesTrimmedPath) {
  const ProgramResult result = Billprint({"  " + job_ + " "});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.standardError.find("billprint: Cannot open file " + job_ + "\n"),
            std::string::npos)
      << result.standardError;
}

}  // namespace
}  // namespace billprint::e2e
