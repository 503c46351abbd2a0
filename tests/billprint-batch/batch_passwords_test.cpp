// SPDX-License-Identifier: Apache-2.0
// billprint-batch with passwords and with --pdfa: each statement encrypted
// with its own password, a job without one failing alone, no password in
// the report or on any output; a passwords file others may read refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "programs/billprint-batch/batch_exit_status.h"
#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/job_header.h"

namespace billprint::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The header field that AccountJobs overwrites to give each copy of the example its own fund
// account, which is what the passwords file is keyed by.
constexpr int kAccountField = 10;

// Jobs of the example statement with the given fund accounts, by file name.
std::map<std::string, std::string> AccountJobs(const TempFolder& folder,
                                               const std::map<std::string, std::string>& accounts) {
  // The keys stay without an extension, so a test can add ".job" to find the report line and
  // ".pdf" to find the output.
  std::map<std::string, std::string> paths;
  const std::string example = ReadFile(kExample);
  for (const auto& [name, account] : accounts) {
    paths[name] = folder.File(name + ".job");
    WriteFile(paths[name], WithHeaderFields(example, {{kAccountField, account}}));
  }
  return paths;
}

// Tries the password as the user password and goes by the exit status alone. A plain PDF opens
// with any password, so a true result does not show encryption by itself; the tests also check
// that wrong passwords fail.
bool OpensWith(const std::string& pdf, const std::string& password) {
  return RunCommand("pdftotext", {"-upw", password, pdf, "-"}).status == 0;
}

TEST(BatchPasswords, EachStatementHasItsOwnPasswordAndAJobWithoutOneFailsAlone) {
  TempFolder jobs;
  TempFolder out;
  // The same passwords as in the file below, but keyed by job name. acct-d is left out because
  // account 1004 has no line in the file.
  const std::map<std::string, std::string> passwords = {
      {"acct-a", "Alpha-pw-1001"}, {"acct-b", "Beta-pw-1002"}, {"acct-c", "Gamma-pw-1003"}};
  const auto paths = AccountJobs(
      jobs, {{"acct-a", "1001"}, {"acct-b", "1002"}, {"acct-c", "1003"}, {"acct-d", "1004"}});
  const std::string file = jobs.File("passwords.tsv");
  WriteFile(file, "1001\tAlpha-pw-1001\n1002\tBeta-pw-1002\n1003\tGamma-pw-1003\n");
  // Must come before the run, since a passwords file that group or others can read is refused, as
  // a later test checks.
  chmod(file.c_str(), 0600);
  const std::string report = out.File("report.jsonl");
  const CommandResult run =
      RunCommand(kBatch, {"--out", out.Path(), "--jobs", "2", "--date", "20261215", "--report",
                          report, "--passwords", file, jobs.Path()});
  // One failed job decides the exit status even though the other three are printed.
  EXPECT_EQ(run.status, kBatchExitJobsFailed) << run.err;
  const std::string reportText = ReadFile(report);
  const auto lines = ReportByJob(reportText);
  // The jobs folder also holds passwords.tsv, so exactly four lines show that it was not taken for
  // a job.
  ASSERT_EQ(lines.size(), 4U) << reportText;
  for (const auto& [name, password] : passwords) {
    const std::string& line = lines.at(name + ".job");
    EXPECT_THAT(line, HasSubstr("\"status\": \"printed\""));
    EXPECT_THAT(line, HasSubstr("\"encrypted\": true"));
    const std::string pdf = out.File(name + ".pdf");
    EXPECT_TRUE(OpensWith(pdf, password)) << name;
    // Revision 6 is the AES-256 password handler of PDF 2.0, so a fall back to an older and weaker
    // scheme would fail here.
    EXPECT_THAT(RunCommand("qpdf", {"--show-encryption", "--password=" + password, pdf}).out,
                HasSubstr("R = 6"));
    // Each PDF is tried with the passwords of the other two statements, which would catch workers
    // mixing up passwords when two jobs run at once.
    for (const auto& [other, otherPassword] : passwords) {
      if (other != name) {
        EXPECT_FALSE(OpensWith(pdf, otherPassword)) << name << " " << other;
      }
    }
    // This fails for a PDF that was written without encryption, or with only an owner password.
    EXPECT_FALSE(OpensWith(pdf, "")) << name;
  }
  const std::string& failed = lines.at("acct-d.job");
  EXPECT_THAT(failed, HasSubstr("\"status\": \"failed\""));
  EXPECT_THAT(failed, HasSubstr("\"message\": \"no password for fund account 1004\""));
  // The key must be missing altogether, not merely false, on the line of a job that made no PDF.
  EXPECT_THAT(failed, Not(HasSubstr("encrypted")));
  EXPECT_FALSE(FileExists(out.File("acct-d.pdf")));
  EXPECT_THAT(run.err, HasSubstr("acct-d.job: no password for fund account 1004\n"));
  // The passwords are looked for in the report and in both output streams, after a run with
  // successes as well as a failure that concerns a password.
  for (const auto& [name, password] : passwords) {
    EXPECT_THAT(reportText, Not(HasSubstr(password)));
    EXPECT_THAT(run.err, Not(HasSubstr(password)));
    EXPECT_THAT(run.out, Not(HasSubstr(password)));
  }
  EXPECT_TRUE(HiddenNames(out).empty());
}

// Here the password comes from the job itself, in header field 3, and a second password from a
// file is set as the owner's. The passwords file is not used.
TEST(BatchPasswords, PasswordsFromAHeaderFieldAndAnOwnerPasswordFile) {
  TempFolder jobs;
  TempFolder out;
  const std::string example = ReadFile(kExample);
  WriteFile(jobs.File("one.job"), WithHeaderFields(example, {{3, "Field-pw-one"}}));
  // An empty field counts as no password, so this job has to fail rather than be printed
  // unencrypted.
  WriteFile(jobs.File("two.job"), WithHeaderFields(example, {{3, ""}}));
  const std::string owner = jobs.File("owner.txt");
  WriteFile(owner, "Owner-pw-9\n");
  // Read-only for the owner is accepted as well; the file need not be writable.
  chmod(owner.c_str(), 0400);
  const CommandResult run = RunCommand(
      kBatch, {"--out", out.Path(), "--jobs", "1", "--report", "-", "--password-field", "3",
               "--owner-password-file", owner, jobs.File("one.job"), jobs.File("two.job")});
  EXPECT_EQ(run.status, kBatchExitJobsFailed) << run.err;
  const auto lines = ReportByJob(run.out);
  EXPECT_THAT(lines.at("one.job"), HasSubstr("\"encrypted\": true"));
  EXPECT_THAT(lines.at("two.job"), HasSubstr("no password for fund account"));
  // qpdf tells which of the two passwords it was given. This shows that the file's password was
  // set as the owner's and not as a second way to open the PDF as a user.
  EXPECT_THAT(
      RunCommand("qpdf", {"--show-encryption", "--password=Owner-pw-9", out.File("one.pdf")}).out,
      HasSubstr("Supplied password is owner password"));
  EXPECT_TRUE(OpensWith(out.File("one.pdf"), "Field-pw-one"));
  for (const char* password : {"Field-pw-one", "Owner-pw-9"}) {
    // With "-" the report is part of the standard output, so this covers it too.
    EXPECT_THAT(run.out + run.err, Not(HasSubstr(password)));
  }
}

// A resumed run reads an encrypted statement's pages from its file as it
// does a plain one's: the page tree is not encrypted.
TEST(BatchPasswords, AResumedRunsSkippedLineCarriesAnEncryptedStatementsPages) {
  TempFolder jobs;
  TempFolder out;
  const auto paths = AccountJobs(jobs, {{"acct-a", "1001"}});
  const std::string file = jobs.File("passwords.tsv");
  WriteFile(file, "1001\tAlpha-pw-1001\n");
  chmod(file.c_str(), 0600);
  // Both runs take the same arguments, so the only difference for the second is the PDF it finds
  // in the output folder.
  const std::vector<std::string> args = {"--out",       out.Path(), "--report",        "-",
                                         "--passwords", file,       paths.at("acct-a")};
  const CommandResult first = RunCommand(kBatch, args);
  ASSERT_EQ(first.status, kBatchExitDone) << first.err;
  const CommandResult again = RunCommand(kBatch, args);
  ASSERT_EQ(again.status, kBatchExitDone) << again.err;
  // The page count comes from qpdf, independently of the program under test. Its output ends with
  // a newline, which is cut off below: "3\n" becomes "3".
  const std::string pages =
      RunCommand("qpdf", {"--show-npages", "--password=Alpha-pw-1001", out.File("acct-a.pdf")}).out;
  // With an empty count the expected text would end after "pages": and match whatever number the
  // report gives.
  ASSERT_FALSE(pages.empty());
  EXPECT_THAT(first.out, HasSubstr("\"status\": \"printed\", \"pages\": " +
                                   pages.substr(0, pages.find('\n'))));
  EXPECT_THAT(again.out, HasSubstr("\"status\": \"skipped\", \"pages\": " +
                                   pages.substr(0, pages.find('\n'))));
}

// The output folder is one that does not exist yet, so its absence afterwards shows that the
// refusal came before the run created anything.
TEST(BatchPasswords, APasswordsFileOthersMayReadIsRefusedBeforeAnythingIsMade) {
  TempFolder jobs;
  TempFolder out;
  const auto paths = AccountJobs(jobs, {{"acct-a", "1001"}});
  const std::string file = jobs.File("passwords.tsv");
  WriteFile(file, "1001\tAlpha-pw-1001\n");
  // Read permission for group and others is what gets the file refused. The message must give the
  // file and its mode but nothing of its content.
  chmod(file.c_str(), 0644);
  const CommandResult run = RunCommand(kBatch, {"--out", out.File("pdfs"), "--report", "-",
                                                "--passwords", file, paths.at("acct-a")});
  EXPECT_EQ(run.status, kBatchExitUsage);
  EXPECT_THAT(run.err,
              HasSubstr("passwords file " + file + " is readable by group or others (mode 0644)"));
  EXPECT_THAT(run.err + run.out, Not(HasSubstr("Alpha-pw-1001")));
  EXPECT_FALSE(FileExists(out.File("pdfs")));
}

TEST(BatchPasswords, ArchivalRunWritesPdfAAndRefusesPasswords) {
  TempFolder jobs;
  TempFolder out;
  const std::vector<std::string> paths = GoodJobs(jobs, 2);
  const CommandResult run =
      RunCommand(kBatch, {"--out", out.Path(), "--report", "-", "--pdfa", jobs.Path()});
  ASSERT_EQ(run.status, kBatchExitDone) << run.err;
  EXPECT_THAT(run.out, Not(HasSubstr("encrypted")));
  for (const char* name : {"acct-0001.pdf", "acct-0002.pdf"}) {
    // The markers are searched for in the raw bytes, so the metadata and the object holding
    // /OutputIntents must be written uncompressed for this to pass.
    const std::string bytes = ReadFile(out.File(name));
    EXPECT_THAT(bytes, HasSubstr("<pdfaid:part>2</pdfaid:part>")) << name;
    EXPECT_THAT(bytes, HasSubstr("/OutputIntents[")) << name;
    // qpdf checks the structure of the file, not its conformance to PDF/A; the two markers above
    // stand for that.
    EXPECT_EQ(RunCommand("qpdf", {"--check", out.File(name)}).status, 0) << name;
  }
  const CommandResult both =
      RunCommand(kBatch, {"--out", out.Path(), "--pdfa", "--password-field", "3", jobs.Path()});
  // The usage status, not the one for failed jobs: the two options are refused together for the
  // whole run rather than job by job.
  EXPECT_EQ(both.status, kBatchExitUsage);
  EXPECT_THAT(both.err, HasSubstr("PDF/A forbids encryption"));
}

}  // namespace
}  // namespace billprint::testing
