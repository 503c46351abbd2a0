// SPDX-License-Identifier: Apache-2.0
// Signed statements (--sign-key): keys and a CA made by the test with
// openssl, checked with poppler's pdfsig against an NSS database that
// trusts the CA. Valid, trusted, ETSI.CAdES.detached and covering the whole
// file, for RSA and ECDSA keys, in the clear and encrypted; one byte changed
// breaks it; a key that cannot be used stops the run before any statement;
// no key or password on any output of a run or in any process's command
// line or environment; the processes that hold the key are not dumpable.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

#include "programs/billprint-batch/batch_exit_status.h"
#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/job_header.h"

namespace billprint::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kAccountField = 10;

// The test CA, its keys and the NSS database, made once for the suite.
class SignatureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = new TempFolder();
    const CommandResult made = RunCommand(BILLPRINT_MAKE_SIGNING_KEYS, {keys_->Path()});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    for (const char* name : {"rsa", "ec", "rsa1024", "expired", "future", "nokey"}) {
      const std::string file = PasswordFile(name);
      WriteFile(file, std::string("Key-pw-") + name + "\n");
      chmod(file.c_str(), 0600);
    }
  }
  static void TearDownTestSuite() {
    delete keys_;
    keys_ = nullptr;
  }
  static std::string Key(const std::string& name) { return keys_->File(name + ".p12"); }
  static std::string PasswordFile(const std::string& name) { return keys_->File(name + ".pw"); }
  static std::vector<std::string> SignArgs(const std::string& name) {
    return {"--sign-key", Key(name), "--sign-key-password-file", PasswordFile(name)};
  }
  // pdfsig's report, trusting the test CA.
  static CommandResult PdfSig(const std::string& pdf, const std::string& password = {}) {
    std::vector<std::string> args = {"-nssdir", "sql:" + keys_->File("nss")};
    if (!password.empty()) args.insert(args.end(), {"-upw", password});
    args.push_back(pdf);
    return RunCommand("pdfsig", args);
  }
  static std::string Fingerprint(const std::string& name) {
    const CommandResult run = RunCommand("openssl", {"x509", "-in", keys_->File(name + ".crt"),
                                                     "-noout", "-fingerprint", "-sha256"});
    std::string hex;
    for (const char c : run.out.substr(run.out.find('=') + 1)) {
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::tolower(c));
    }
    return hex;
  }
  static void ExpectSoundSignature(const CommandResult& check, const std::string& signer) {
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_THAT(check.out, HasSubstr("Signer Certificate Common Name: billprint " + signer));
    EXPECT_THAT(check.out, HasSubstr("Signature Type: ETSI.CAdES.detached"));
    EXPECT_THAT(check.out, HasSubstr("Signing Hash Algorithm: SHA-256"));
    EXPECT_THAT(check.out, HasSubstr("Total document signed"));
    EXPECT_THAT(check.out, HasSubstr("Signature Validation: Signature is Valid."));
    EXPECT_THAT(check.out, HasSubstr("Certificate Validation: Certificate is Trusted."));
    EXPECT_THAT(check.out, Not(HasSubstr("Signature #2")));
  }

  static TempFolder* keys_;
};

TempFolder* SignatureTest::keys_ = nullptr;

class SignatureKeyTest : public SignatureTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SignatureKeyTest, AStatementIsSignedValidTrustedAndWhole) {
  TempFolder out;
  const std::string pdf = out.File("a.pdf");
  std::vector<std::string> args = {"--pdf", pdf};
  for (const std::string& arg : SignArgs(GetParam())) args.push_back(arg);
  args.push_back(kExample);
  const CommandResult run = RunCommand(kRender, args);
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectSoundSignature(PdfSig(pdf), GetParam());
  // The signature permits no change and carries no signing time of its own.
  const std::string qdf = out.File("qdf.pdf");
  ASSERT_EQ(RunCommand("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf}).status, 0);
  const std::string expanded = ReadFile(qdf);
  EXPECT_THAT(expanded, HasSubstr("/TransformMethod /DocMDP"));
  EXPECT_THAT(expanded, HasSubstr("/P 1"));
  EXPECT_THAT(expanded, HasSubstr("/SigFlags 3"));
  EXPECT_THAT(expanded, HasSubstr("/M (D:"));
  const std::string cms = out.File("a.p7s");
  const std::string bytes = ReadFile(pdf);
  const std::size_t from = bytes.find("/Contents<") + 10;
  std::string der;
  for (std::size_t at = from; bytes[at] != '>'; at += 2) {
    der += static_cast<char>(std::stoi(bytes.substr(at, 2), nullptr, 16));
  }
  WriteFile(cms, der);
  const CommandResult parsed =
      RunCommand("openssl", {"cms", "-cmsout", "-print", "-inform", "DER", "-in", cms});
  ASSERT_EQ(parsed.status, 0) << parsed.err;
  EXPECT_THAT(parsed.out, HasSubstr("id-smime-aa-signingCertificateV2"));
  EXPECT_THAT(parsed.out, HasSubstr("messageDigest"));
  EXPECT_THAT(parsed.out, HasSubstr("contentType"));
  EXPECT_THAT(parsed.out, Not(HasSubstr("signingTime")));
}

INSTANTIATE_TEST_SUITE_P(Keys, SignatureKeyTest, ::testing::Values("rsa", "ec"));

// Each report line's sha256 against sha256sum of its file: a signed file's
// digest is taken on from the signature's own.
void ExpectReportDigestsOnDisk(const std::string& report, std::size_t statements) {
  const auto byJob = ReportByJob(report);
  ASSERT_EQ(byJob.size(), statements) << report;
  for (const auto& [job, line] : byJob) {
    std::smatch pdf;
    std::smatch sha;
    ASSERT_TRUE(std::regex_search(line, pdf, std::regex(R"re("pdf": "([^"]*)")re"))) << line;
    ASSERT_TRUE(std::regex_search(line, sha, std::regex(R"re("sha256": "([0-9a-f]{64})")re")))
        << line;
    const CommandResult sum = RunCommand("sha256sum", {pdf[1].str()});
    EXPECT_EQ(sum.out.substr(0, 64), sha[1].str()) << line;
  }
}

TEST_P(SignatureKeyTest, EachReportLineTellsTheSignedFilesDigest) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 3);
  std::vector<std::string> args = {"--out", out.Path(), "--report", "-"};
  for (const std::string& arg : SignArgs(GetParam())) args.push_back(arg);
  args.push_back(jobs.Path());
  const CommandResult run = RunCommand(kBatch, args);
  ASSERT_EQ(run.status, kBatchExitDone) << run.err;
  ExpectReportDigestsOnDisk(run.out, 3);
}

TEST_F(SignatureTest, OneByteChangedIsADigestMismatch) {
  TempFolder out;
  const std::string pdf = out.File("a.pdf");
  std::vector<std::string> args = {"--pdf", pdf};
  for (const std::string& arg : SignArgs("ec")) args.push_back(arg);
  args.push_back(kExample);
  ASSERT_EQ(RunCommand(kRender, args).status, 0);
  std::string bytes = ReadFile(pdf);
  // A byte of the first page's text (its compressed content stream).
  const std::size_t stream = bytes.find("stream\n");
  ASSERT_NE(stream, std::string::npos);
  bytes[stream + 7 + 40] = static_cast<char>(bytes[stream + 7 + 40] ^ 0x01);
  WriteFile(pdf, bytes);
  const CommandResult check = PdfSig(pdf);
  EXPECT_THAT(check.out, HasSubstr("Signature Validation: Digest Mismatch."));
  EXPECT_THAT(check.out, Not(HasSubstr("Signature is Valid")));
}

struct BadKey {
  const char* name;
  const char* key;
  const char* passwordOf;  // whose password file is given
  const char* message;
};

class SignatureBadKeyTest : public SignatureTest, public ::testing::WithParamInterface<BadKey> {};

TEST_P(SignatureBadKeyTest, IsRefusedWithStatusTwoBeforeAnyStatement) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 2);
  const BadKey& bad = GetParam();
  const CommandResult batch =
      RunCommand(kBatch, {"--out", out.Path(), "--report", "-", "--sign-key", Key(bad.key),
                          "--sign-key-password-file", PasswordFile(bad.passwordOf), jobs.Path()});
  EXPECT_EQ(batch.status, kBatchExitUsage);
  EXPECT_THAT(batch.err, HasSubstr(bad.message));
  EXPECT_EQ(CountPdfs(out), 0);
  EXPECT_EQ(batch.out, "");
  const CommandResult render =
      RunCommand(kRender, {"--pdf", out.File("one.pdf"), "--sign-key", Key(bad.key),
                           "--sign-key-password-file", PasswordFile(bad.passwordOf), kExample});
  EXPECT_EQ(render.status, 2);
  EXPECT_THAT(render.err, HasSubstr(bad.message));
  EXPECT_FALSE(FileExists(out.File("one.pdf")));
  EXPECT_THAT(batch.err + render.err, Not(HasSubstr("Key-pw-")));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SignatureBadKeyTest,
    ::testing::Values(BadKey{"WrongPassword", "rsa", "ec", "wrong password"},
                      BadKey{"Expired", "expired", "expired", "its certificate has expired"},
                      BadKey{"NotYetValid", "future", "future", "its certificate is not valid yet"},
                      BadKey{"NoKey", "nokey", "nokey", "holds no private key"},
                      BadKey{"Rsa1024", "rsa1024", "rsa1024", "2048 bits or more are needed"}),
    [](const ::testing::TestParamInfo<BadKey>& param) { return std::string(param.param.name); });

TEST_F(SignatureTest, AKeyFileOthersMayReadIsRefused) {
  TempFolder out;
  const std::string open = out.File("open.p12");
  WriteFile(open, ReadFile(Key("rsa")));
  chmod(open.c_str(), 0644);
  const CommandResult run =
      RunCommand(kBatch, {"--out", out.Path(), "--sign-key", open, "--sign-key-password-file",
                          PasswordFile("rsa"), kExample});
  EXPECT_EQ(run.status, kBatchExitUsage);
  EXPECT_THAT(run.err, HasSubstr("is readable by group or others (mode 0644)"));
  EXPECT_EQ(CountPdfs(out), 0);
}

TEST_F(SignatureTest, SignedAndEncryptedVerifiesWithThePassword) {
  TempFolder jobs;
  TempFolder out;
  WriteFile(jobs.File("a.job"), WithHeaderFields(ReadFile(kExample), {{kAccountField, "1001"}}));
  const std::string passwords = jobs.File("passwords.tsv");
  WriteFile(passwords, "1001\tStmt-pw-1001\n");
  chmod(passwords.c_str(), 0600);
  std::vector<std::string> args = {"--out", out.Path(), "--report", "-", "--passwords", passwords};
  for (const std::string& arg : SignArgs("rsa")) args.push_back(arg);
  args.push_back(jobs.File("a.job"));
  const CommandResult run = RunCommand(kBatch, args);
  ASSERT_EQ(run.status, kBatchExitDone) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"encrypted\": true, \"signed\": true"));
  const std::string pdf = out.File("a.pdf");
  ExpectSoundSignature(PdfSig(pdf, "Stmt-pw-1001"), "rsa");
  EXPECT_THAT(RunCommand("qpdf", {"--check", "--password=Stmt-pw-1001", pdf}).out,
              HasSubstr("No syntax or stream encoding errors found"));
  ExpectReportDigestsOnDisk(run.out, 1);
}

// 200 statements on two workers: every one signed and said so with the
// certificate's fingerprint; the key, its password and the statements'
// passwords nowhere a run shows, nor in the command line or environment of
// its processes.
TEST_F(SignatureTest, ABatchOf200SignedStatementsShowsNoSecret) {
  TempFolder jobs;
  TempFolder out;
  const std::vector<std::string> paths = GoodJobs(jobs, 200);
  const std::string passwords = jobs.File("passwords.tsv");
  std::string lines;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string account = std::to_string(5000 + i);
    WriteFile(paths[i], WithHeaderFields(ReadFile(paths[i]), {{kAccountField, account}}));
    lines += account + "\tStmt-pw-" + account + "\n";
  }
  WriteFile(passwords, lines);
  chmod(passwords.c_str(), 0600);
  const std::string report = out.File("report.jsonl");
  std::vector<std::string> args = {"--out",    out.Path(), "--jobs",      "2",
                                   "--report", report,     "--passwords", passwords};
  for (const std::string& arg : SignArgs("ec")) args.push_back(arg);
  args.push_back("-");
  BackgroundBatch batch(args);
  // The running processes, looked at while they hold the key.
  std::string shown;
  int looked = 0;
  auto look = [&](pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    shown += ReadFile(proc + "/cmdline") + ReadFile(proc + "/environ");
    ++looked;
  };
  for (std::size_t i = 0; i < paths.size(); ++i) {
    batch.Feed(paths[i]);
    if (i == 100) {
      ASSERT_TRUE(WaitFor([&] { return !batch.Workers().empty(); }));
      look(batch.Pid());
      for (const pid_t worker : batch.Workers()) look(worker);
    }
  }
  batch.CloseInput();
  const std::optional<int> status = batch.Wait(std::chrono::seconds(600));
  ASSERT_EQ(status, kBatchExitDone) << batch.Err();
  EXPECT_GE(looked, 2);
  const std::string reportText = ReadFile(report);
  const auto byJob = ReportByJob(reportText);
  ASSERT_EQ(byJob.size(), 200U);
  const std::string fingerprint = Fingerprint("ec");
  ASSERT_EQ(fingerprint.size(), 64U);
  for (const auto& [job, line] : byJob) {
    EXPECT_THAT(line,
                HasSubstr("\"signed\": true, \"certificate_sha256\": \"" + fingerprint + "\""))
        << job;
  }
  ExpectSoundSignature(PdfSig(out.File("acct-0200.pdf"), "Stmt-pw-5199"), "ec");
  const std::string everything = reportText + batch.Out() + batch.Err() + shown;
  EXPECT_THAT(everything, Not(HasSubstr("Key-pw-")));
  EXPECT_THAT(everything, Not(HasSubstr("Stmt-pw-")));
  const std::string pkcs12 = ReadFile(Key("ec"));
  EXPECT_THAT(everything, Not(HasSubstr(pkcs12.substr(pkcs12.size() / 2, 32))));
}

// The children of a process (its threads' children together).
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::istringstream list(
      ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

// The owner of a process's /proc files: the process's own user while it is
// dumpable, root once it is not (the kernel's rule for /proc/PID).
uid_t ProcOwner(pid_t pid) {
  struct stat status {};
  if (stat(("/proc/" + std::to_string(pid) + "/environ").c_str(), &status) != 0) return -1;
  return status.st_uid;
}

// A run of an unprivileged user (so that the kernel's rule can be seen from
// root): billprint-batch and its workers, holding the key while they wait
// for the end of the job list (a FIFO), are not dumpable; no core file or other
// process of the user's (ptrace, /proc/PID/mem or environ) can read the key.
TEST_F(SignatureTest, TheProcessesHoldingTheKeyAreNotDumpable) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root to run the batch as another user";
  constexpr uid_t kNobody = 65534;
  TempFolder own;  // the run's files, the nobody user's
  ASSERT_EQ(chown(own.Path().c_str(), kNobody, kNobody), 0);
  const std::string key = own.File("ec.p12");
  const std::string password = own.File("ec.pw");
  const std::string list = own.File("jobs.fifo");
  const std::string job = own.File("a.job");
  WriteFile(key, ReadFile(Key("ec")));
  WriteFile(password, ReadFile(PasswordFile("ec")));
  WriteFile(job, ReadFile(kExample));
  ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
  for (const std::string& file : {key, password, list, job}) {
    ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  }
  std::vector<uid_t> owners;
  std::vector<pid_t> looked;
  ProgramRun run;
  run.program = kBatch;
  run.args = {"--out", own.Path() + "/out",        "--jobs", "2",      "--sign-key",
              key,     "--sign-key-password-file", password, "--from", list};
  run.asNobody = true;
  run.started = [&](pid_t pid) {
    // The list is opened once the key is read and the workers started.
    int fd = -1;
    WaitFor([&] { return (fd = open(list.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
            std::chrono::seconds(60));
    if (fd < 0) return;
    // A job, and the list kept open: the run and its worker stay.
    const std::string line = job + "\n";
    EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    WaitFor([&] { return !ChildrenOf(pid).empty(); }, std::chrono::seconds(60));
    looked.push_back(pid);
    for (const pid_t worker : ChildrenOf(pid)) looked.push_back(worker);
    for (const pid_t process : looked) owners.push_back(ProcOwner(process));
    close(fd);
  };
  const ProgramResult result = RunProgram(run);
  ASSERT_EQ(result.status, kBatchExitDone) << result.standardError;
  EXPECT_TRUE(FileExists(own.Path() + "/out/a.pdf"));
  ASSERT_GE(looked.size(), 2U) << "the batch and its worker";
  for (std::size_t i = 0; i < looked.size(); ++i) {
    EXPECT_EQ(owners[i], 0U) << "process " << looked[i] << " is dumpable";
  }
  // The same user's run without a key is dumpable: the rule is seen.
  ProgramRun plain = run;
  plain.args = {"--out", own.Path() + "/plain", "--jobs", "1", "--from", list};
  owners.clear();
  looked.clear();
  plain.started = run.started;
  const ProgramResult plainResult = RunProgram(plain);
  ASSERT_EQ(plainResult.status, kBatchExitDone) << plainResult.standardError;
  ASSERT_FALSE(owners.empty());
  EXPECT_EQ(owners.front(), kNobody);
}

// The seal's picture without a key is said to be a picture only; with the
// key the statement is signed and shows the picture.
TEST_F(SignatureTest, TheReportTellsAPictureFromASeal) {
  TempFolder out;
  const std::string seal = BILLPRINT_SEAL_PNG;
  const CommandResult picture = RunCommand(
      kBatch, {"--out", out.Path() + "/picture", "--report", "-", "--seal-image", seal, kExample});
  ASSERT_EQ(picture.status, kBatchExitDone) << picture.err;
  EXPECT_THAT(picture.out, HasSubstr("\"signed\": false, \"seal\": \"picture only\""));
  EXPECT_THAT(picture.err, HasSubstr("draws the seal's picture only"));
  std::vector<std::string> args = {"--out", out.Path() + "/sealed", "--report",
                                   "-",     "--seal-image",         seal};
  for (const std::string& arg : SignArgs("rsa")) args.push_back(arg);
  args.push_back(kExample);
  const CommandResult sealed = RunCommand(kBatch, args);
  ASSERT_EQ(sealed.status, kBatchExitDone) << sealed.err;
  EXPECT_THAT(sealed.out, HasSubstr("\"signed\": true"));
  EXPECT_THAT(sealed.out, Not(HasSubstr("picture only")));
  ExpectSoundSignature(PdfSig(out.Path() + "/sealed/fund-transaction.pdf"), "rsa");
}

}  // namespace
}  // namespace billprint::testing
