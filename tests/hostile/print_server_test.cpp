// SPDX-License-Identifier: Apache-2.0
// billprint and the print server: what cannot be printed says why (a server
// that cannot be reached, a printer named by LPDEST or PRINTER that does not
// exist, no default printer: three messages), a slow server is waited for
// (accepted is success, however long it takes), a server that sends nothing
// for the silence limit counts as unreachable, a document the server never
// answered is never reported printed, and a termination signal during the
// hand-over cancels the job it had begun.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/hostile/fault_env.h"
#include "tests/hostile/pdf_check.h"
#include "tests/hostile/print_server_proxy.h"
#include "tests/support/child_process.h"

namespace billprint::hostile {

using billprint::testing::CanRunAsNobody;
using billprint::testing::ProgramResult;
using billprint::testing::ProgramRun;
using billprint::testing::RunProgram;
namespace {

namespace fs = std::filesystem;

class PrintServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start()) << "the private print server did not start";
    job_ = folder_ / "job.txt";
  }

  void WriteJob(const std::string& text) {
    std::ofstream(job_, std::ios::binary) << text;
    fs::permissions(job_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  }

  ProgramRun Billprint() {
    ProgramRun run;
    run.program = BILLPRINT_PROGRAM;
    run.args = {job_};
    run.environment = HeadlessEnvironment(server_.Socket(), folder_.Path());
    run.timeLimitSeconds = 240;
    return run;
  }

  ScratchFolder folder_{"print-server"};
  FaultPrintServer server_{folder_ / "cups"};
  std::string job_;
};

struct ServerCase {
  const char* name;
  std::function<void(PrintServer&, ProgramRun&, FaultPrintServer&, const std::string& folder)>
      setUp;
  std::function<std::string(const std::string& folder)> message;
};

void PrintTo(const ServerCase& row, std::ostream* out) { *out << row.name; }

class PrintServerMessage : public PrintServer, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(PrintServerMessage, NamesWhatIsWrongAndKeepsTheJob) {
  WriteJob(StatementJob(5));
  ProgramRun run = Billprint();
  GetParam().setUp(*this, run, server_, folder_.Path());
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.status, 1) << result.standardError;
  EXPECT_NE(result.standardError.find("billprint: " + GetParam().message(folder_.Path()) + "\n"),
            std::string::npos)
      << result.standardError;
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_EQ(server_.CompletedJobs(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintServerMessage,
    ::testing::Values(
        ServerCase{"unreachable_server",
                   [](PrintServer&, ProgramRun& run, FaultPrintServer&, const std::string& folder) {
                     run.environment["CUPS_SERVER"] = folder + "/no-server.sock";
                   },
                   [](const std::string& folder) {
                     return "Cannot reach the print server " + folder + "/no-server.sock";
                   }},
        ServerCase{"lpdest_names_no_printer",
                   [](PrintServer&, ProgramRun& run, FaultPrintServer&, const std::string&) {
                     run.environment["LPDEST"] = "nosuch";
                   },
                   [](const std::string&) {
                     return std::string("The printer nosuch named by LPDEST does not exist");
                   }},
        ServerCase{"printer_names_no_printer",
                   [](PrintServer&, ProgramRun& run, FaultPrintServer&, const std::string&) {
                     run.environment["PRINTER"] = "elsewhere";
                   },
                   [](const std::string&) {
                     return std::string("The printer elsewhere named by PRINTER does not exist");
                   }},
        ServerCase{"silence_limit_not_a_number",
                   [](PrintServer&, ProgramRun& run, FaultPrintServer&, const std::string&) {
                     run.environment["BILLPRINT_PRINT_SERVER_TIMEOUT"] = "5m";
                   },
                   [](const std::string&) {
                     return std::string(
                         "BILLPRINT_PRINT_SERVER_TIMEOUT must be a whole number of seconds from 1 "
                         "to 86400, not \"5m\"");
                   }},
        ServerCase{
            "no_default_printer",
            [](PrintServer&, ProgramRun&, FaultPrintServer& server, const std::string&) {
              ASSERT_TRUE(server.RemoveQueue());
            },
            [](const std::string&) { return std::string("No default printer is installed"); }}),
    [](const ::testing::TestParamInfo<ServerCase>& row) { return std::string(row.param.name); });

// No time limit turns a job the server is still taking into a failure: the
// connection to the server stands still for a while in the middle of the
// document, then the server takes the rest and accepts the job, and the run
// is a success. (The wait is short here; nothing in the program counts it.)
TEST_F(PrintServer, SlowServerThatAcceptsInTheEndIsSuccess) {
  WriteJob(StatementJob(400));
  PrintServerProxy slow(folder_ / "slow.sock", server_.Socket(),
                        {ProxyFault::StallAfterBytes, 64 * 1024, std::chrono::seconds(3), {}});
  ASSERT_TRUE(slow.Listening());
  ProgramRun run = Billprint();
  run.environment["CUPS_SERVER"] = slow.Socket();
  // Well above the stall: a slow server is no silent one.
  run.environment["BILLPRINT_PRINT_SERVER_TIMEOUT"] = "30";
  const ProgramResult result = RunProgram(run);
  EXPECT_TRUE(slow.Struck()) << "the document never reached the stall";
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_FALSE(fs::exists(job_));
  ASSERT_TRUE(server_.WaitForCompletedJobs(1));
  EXPECT_EQ(PdfProblem(server_.PrintedPdf()), "");
}

// SIGTERM while the document is half handed over: the unfinished job is
// cancelled, the program ends with 128 + 15 and the job file stays.
TEST_F(PrintServer, TerminationDuringTheHandOverCancelsTheJob) {
  WriteJob(StatementJob(2000));  // a document of several hundred KB
  std::atomic<pid_t> program{0};
  PrintServerProxy slow(folder_ / "slow.sock", server_.Socket(),
                        {ProxyFault::StallAfterBytes, 64 * 1024, std::chrono::seconds(5),
                         [&program] { ::kill(program.load(), SIGTERM); }});
  ASSERT_TRUE(slow.Listening());
  ProgramRun run = Billprint();
  run.environment["CUPS_SERVER"] = slow.Socket();
  run.started = [&program](pid_t pid) { program = pid; };
  const ProgramResult result = RunProgram(run);
  EXPECT_TRUE(slow.Struck());
  EXPECT_EQ(result.status, 128 + SIGTERM) << result.standardError;
  EXPECT_TRUE(fs::exists(job_));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_FALSE(fs::exists(server_.PrintedPdf())) << "the cancelled job was printed";
}

// The document went out whole but its answer never came: the connection
// closed before it, the server held the document's end until a termination
// signal came, or it held it past the silence limit. Never a success: the
// run fails with its status, the job file stays, and the unfinished job is
// cancelled on the server, so it cannot print later.
struct UnansweredCase {
  const char* name;
  ProxyFault fault;
  bool terminate;  // SIGTERM once the document's end is held
  const char* silenceLimit;
  int status;
  std::function<std::string(const std::string& proxySocket)> message;
};

void PrintTo(const UnansweredCase& row, std::ostream* out) { *out << row.name; }

class UnansweredDocument : public PrintServer,
                           public ::testing::WithParamInterface<UnansweredCase> {};

TEST_P(UnansweredDocument, FailsKeepsTheJobAndCancelsItOnTheServer) {
  const UnansweredCase& row = GetParam();
  WriteJob(StatementJob(40));
  std::atomic<pid_t> program{0};
  std::thread signaller;
  PrintServerProxy proxy(folder_ / "proxy.sock", server_.Socket(),
                         {row.fault, 0, std::chrono::seconds(120), [&] {
                            if (!row.terminate) return;
                            // A moment later billprint is waiting for the answer.
                            signaller = std::thread([&program] {
                              std::this_thread::sleep_for(std::chrono::milliseconds(500));
                              ::kill(program.load(), SIGTERM);
                            });
                          }});
  ASSERT_TRUE(proxy.Listening());
  ProgramRun run = Billprint();
  run.environment["CUPS_SERVER"] = proxy.Socket();
  run.environment["BILLPRINT_PRINT_SERVER_TIMEOUT"] = row.silenceLimit;
  run.started = [&program](pid_t pid) { program = pid; };
  const ProgramResult result = RunProgram(run);
  if (signaller.joinable()) signaller.join();
  EXPECT_TRUE(proxy.Struck());
  EXPECT_EQ(result.status, row.status) << result.standardError;
  if (row.message) {
    EXPECT_NE(result.standardError.find("billprint: " + row.message(proxy.Socket()) + "\n"),
              std::string::npos)
        << result.standardError;
  }
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_EQ(server_.UnfinishedJobs(), 0) << "the unanswered job was left to print later";
  // The queue writes this file only when it prints a job.
  EXPECT_FALSE(fs::exists(server_.PrintedPdf()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnansweredDocument,
    ::testing::Values(
        UnansweredCase{"connection_closed_before_the_answer", ProxyFault::CloseAtDocumentEnd, false,
                       "60", 1,
                       [](const std::string&) {
                         return std::string(
                             "The print job could not be sent to the printer pdffile: the print "
                             "server did not answer");
                       }},
        UnansweredCase{"terminated_while_the_answer_is_awaited",
                       ProxyFault::HoldDocumentEnd,
                       true,
                       "60",
                       128 + SIGTERM,
                       {}},
        UnansweredCase{
            "silent_past_the_limit_at_the_end", ProxyFault::HoldDocumentEnd, false, "3", 1,
            [](const std::string& socket) {
              return "Cannot reach the print server " + socket + ": it sent nothing for 3 s";
            }},
        UnansweredCase{"silent_from_the_start", ProxyFault::Silent, false, "3", 1,
                       [](const std::string& socket) {
                         return "Cannot reach the print server " + socket +
                                ": it sent nothing for 3 s";
                       }}),
    [](const ::testing::TestParamInfo<UnansweredCase>& row) {
      return std::string(row.param.name);
    });

}  // namespace
}  // namespace billprint::hostile
