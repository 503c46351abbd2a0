// SPDX-License-Identifier: Apache-2.0
// Time-stamped signatures (--timestamp-url, PAdES baseline B-T) against a
// time-stamp authority the test starts on 127.0.0.1: `openssl ts -reply`
// behind a small HTTP handler (tests/support/timestamp_server.py), with the
// keys and a TSA certificate of tests/support/make_signing_keys.sh. The
// token is in the signature and `openssl ts -verify` accepts it; an
// authority that is gone, slow, broken or refusing fails its statement
// alone, with the reason, and leaves no file; a URL that cannot be a time
// stamp's is refused before any statement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "programs/billprint-batch/batch_exit_status.h"
#include "tests/billprint-batch/batch_test_support.h"

namespace billprint::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The time-stamp authority of one test, stopped when the object goes. It is
// a child of the test's own: a server must run beside the program under
// test, which RunCommand cannot give.
class TimestampServer {
 public:
  // The parent judges the start by the port file alone: once the file appears, its content becomes
  // port_, and after 60 seconds without it port_ stays empty. A constructor cannot return a
  // failure, so a test must ask Listening() before it uses Url(). When python3 cannot be run the
  // child exits with 127, but the parent does not look at that and waits out the time.
  TimestampServer(const std::string& keys, const std::vector<std::string>& options = {}) {
    const std::string portFile = folder_.File("port");
    // The script gets the key folder and the port file by position, ahead of the options.
    std::vector<std::string> args = {"python3", BILLPRINT_TIMESTAMP_SERVER, keys, portFile};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = fork();
    if (pid_ == 0) {
      // execvp wants an array of mutable char pointers that ends with a null pointer. These point
      // into the strings of args, which stay unchanged until the new program replaces the child.
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      // Reached when execvp failed. _exit skips the exit handlers and stdio buffers the child
      // copied from the test process; a plain exit would run and flush them a second time.
      _exit(127);
    }
    // The port is read as soon as the file exists, so the server has to be ready, with the port
    // written, by the time the file appears.
    if (WaitFor([&] { return FileExists(portFile); }, std::chrono::seconds(60))) {
      port_ = ReadFile(portFile);
    }
  }
  ~TimestampServer() { Stop(); }
  TimestampServer(const TimestampServer&) = delete;
  TimestampServer& operator=(const TimestampServer&) = delete;

  // The text of port_ goes in as it was read: 4318 gives a URL that ends in :4318/tsa.
  std::string Url() const { return "http://127.0.0.1:" + port_ + "/tsa"; }
  bool Listening() const { return !port_.empty(); }
  // Waits for the child after the signal, so on return the process has ended and is reaped, and a
  // test can count on nobody answering for it. Setting pid_ to -1 makes a second call, such as the
  // destructor's after an explicit Stop(), do nothing. The guard also keeps 0 and -1 away from
  // kill, where they mean a whole process group or every process that may be signalled.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Holds the port file. Members go after the destructor's body has run, so the folder is still
  // there until Stop() has ended the server.
  TempFolder folder_;
  pid_t pid_ = -1;
  std::string port_;
};

// Shared ground of the suites here: one folder of keys and certificates, and checks that a PDF is
// signed and stamped under the test CA. The parameterized classes below inherit the static set-up,
// and googletest runs it once for each suite, so every suite gets keys of its own.
class TimestampTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = new TempFolder();
    const CommandResult made = RunCommand(BILLPRINT_MAKE_SIGNING_KEYS, {keys_->Path()});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    // Puts rsa.pw beside rsa.p12 and ec.pw beside ec.p12, the pairs SignArgs names. The text has
    // to agree with the password the key script gave the .p12 file, or signing fails. Mode 0600
    // leaves the file to its owner.
    for (const char* name : {"rsa", "ec"}) {
      const std::string file = keys_->File(std::string(name) + ".pw");
      WriteFile(file, std::string("Key-pw-") + name + "\n");
      chmod(file.c_str(), 0600);
    }
  }
  static void TearDownTestSuite() {
    delete keys_;
    keys_ = nullptr;
  }
  // The name is the stem of both files, so it must be "rsa" or "ec", the two that SetUpTestSuite
  // writes password files for.
  static std::vector<std::string> SignArgs(const std::string& name) {
    return {"--sign-key", keys_->File(name + ".p12"), "--sign-key-password-file",
            keys_->File(name + ".pw")};
  }
  // Signs with the EC key and sends the report to standard output, so callers can pass run.out to
  // ReportByJob. The options in extra go ahead of the job paths.
  static CommandResult Batch(const TempFolder& out, const std::vector<std::string>& extra,
                             const std::vector<std::string>& jobs) {
    std::vector<std::string> args = {"--out", out.Path(), "--jobs", "1", "--report", "-"};
    for (const std::string& arg : SignArgs("ec")) args.push_back(arg);
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), jobs.begin(), jobs.end());
    return RunCommand(kBatch, args);
  }
  // pdfsig trusting the test CA: the signature valid and whole.
  static void ExpectValidSignature(const std::string& pdf) {
    // The database in the key folder is what makes the test CA known to pdfsig; "sql:" names NSS's
    // SQLite format. "Total document signed" means that the signature covers the file to its end,
    // so nothing was appended after signing.
    const CommandResult check = RunCommand("pdfsig", {"-nssdir", "sql:" + keys_->File("nss"), pdf});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_THAT(check.out, HasSubstr("Signature Type: ETSI.CAdES.detached"));
    EXPECT_THAT(check.out, HasSubstr("Total document signed"));
    EXPECT_THAT(check.out, HasSubstr("Signature Validation: Signature is Valid."));
    EXPECT_THAT(check.out, HasSubstr("Certificate Validation: Certificate is Trusted."));
  }
  // The signature's time stamp, checked by openssl against the test CA: the
  // token is the authority's and stamps this signature's value.
  static void ExpectStampOpensslAccepts(const std::string& pdf) {
    // The script takes the PDF apart into two files, the signature value and the token over it,
    // since openssl reads them separately.
    TempFolder parts;
    const std::string signature = parts.File("signature.bin");
    const std::string token = parts.File("token.der");
    const CommandResult split =
        RunCommand("python3", {BILLPRINT_SIGNATURE_TIMESTAMP_PARTS, pdf, signature, token});
    // A failed ASSERT returns from this helper alone; the test that called it goes on.
    ASSERT_EQ(split.status, 0) << split.err;
    // -token_in says the input is a bare token, not a whole time-stamp response. openssl hashes
    // the -data file and compares it with the hash in the token, so a token made over anything but
    // this signature value is refused.
    const CommandResult verify =
        RunCommand("openssl", {"ts", "-verify", "-token_in", "-in", token, "-data", signature,
                               "-CAfile", keys_->File("ca.crt")});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    // Both streams are searched, so the check does not depend on which one openssl writes its
    // verdict to.
    EXPECT_THAT(verify.out + verify.err, HasSubstr("Verification: OK"));
    // Prints the token as text to see what was asked for. A nonce in the token comes from the
    // request, so "unspecified" would mean that the program sent none. The hash line must be
    // present, so empty output cannot pass.
    const CommandResult text =
        RunCommand("openssl", {"ts", "-reply", "-token_in", "-in", token, "-token_out", "-text"});
    EXPECT_THAT(text.out, HasSubstr("Hash Algorithm: sha256"));
    EXPECT_THAT(text.out, Not(HasSubstr("Nonce: unspecified")));
  }

  // Valid from SetUpTestSuite to TearDownTestSuite. The helpers use it without a null check, so
  // they must not run outside that span.
  static TempFolder* keys_;
};

TempFolder* TimestampTest::keys_ = nullptr;

// The parameter is a key name for SignArgs.
class TimestampKeyTest : public TimestampTest, public ::testing::WithParamInterface<const char*> {};

// Covers billprint-render with both kinds of key; the batch tests below sign with EC alone.
TEST_P(TimestampKeyTest, TheSignatureCarriesATokenOpensslAccepts) {
  TimestampServer server(keys_->Path());
  ASSERT_TRUE(server.Listening());
  TempFolder out;
  const std::string pdf = out.File("a.pdf");
  std::vector<std::string> args = {"--pdf", pdf};
  for (const std::string& arg : SignArgs(GetParam())) args.push_back(arg);
  args.insert(args.end(), {"--timestamp-url", server.Url(), kExample});
  const CommandResult run = RunCommand(kRender, args);
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectValidSignature(pdf);
  ExpectStampOpensslAccepts(pdf);
}

INSTANTIATE_TEST_SUITE_P(Keys, TimestampKeyTest, ::testing::Values("rsa", "ec"));

// The report is checked for all three statements, but the external tools open just the second PDF.
TEST_F(TimestampTest, TheReportSaysEachStatementIsStamped) {
  TimestampServer server(keys_->Path());
  ASSERT_TRUE(server.Listening());
  TempFolder jobs;
  TempFolder out;
  const std::vector<std::string> paths = GoodJobs(jobs, 3);
  const CommandResult run = Batch(out, {"--timestamp-url", server.Url()}, paths);
  ASSERT_EQ(run.status, kBatchExitDone) << run.err;
  const auto byJob = ReportByJob(run.out);
  ASSERT_EQ(byJob.size(), 3U) << run.out;
  for (const auto& [job, line] : byJob) {
    EXPECT_THAT(line, HasSubstr("\"signed\": true")) << job;
    EXPECT_THAT(line, HasSubstr("\"timestamp\": true")) << job;
  }
  ExpectValidSignature(out.File("acct-0002.pdf"));
  ExpectStampOpensslAccepts(out.File("acct-0002.pdf"));
}

// One way for the authority to fail; name becomes the last part of the test's name.
struct BadAuthority {
  const char* name;
  const char* failHow;  // the server's --fail-how
  const char* reason;   // in the failed statement's message
};

class TimestampBadAuthorityTest : public TimestampTest,
                                  public ::testing::WithParamInterface<BadAuthority> {};

// The authority answers the first request badly and the rest well: the one
// statement fails with the reason and leaves no file; the others are
// written, signed and stamped.
TEST_P(TimestampBadAuthorityTest, FailsItsStatementAloneAndLeavesNoFile) {
  // The slow answer takes 4 seconds and the run below allows 1, so that case ends by the time
  // limit and not by a late answer.
  TimestampServer server(keys_->Path(), {"--fail-first", "1", "--fail-how", GetParam().failHow,
                                         "--slow-seconds", "4"});
  ASSERT_TRUE(server.Listening());
  TempFolder jobs;
  TempFolder out;
  const std::vector<std::string> paths = GoodJobs(jobs, 3);
  const CommandResult run =
      Batch(out, {"--timestamp-url", server.Url(), "--timestamp-timeout", "1"}, paths);
  EXPECT_EQ(run.status, kBatchExitJobsFailed) << run.err;
  const auto byJob = ReportByJob(run.out);
  ASSERT_EQ(byJob.size(), 3U) << run.out;
  // Which statement meets the bad answer is left open; the test asks that it is exactly one of the
  // three.
  int failed = 0;
  for (const auto& [job, line] : byJob) {
    // Swaps the four characters of ".job" for ".pdf": acct-0002.job becomes acct-0002.pdf.
    const std::string pdf = out.File(job.substr(0, job.size() - 4) + ".pdf");
    if (Has(line, "\"status\": \"failed\"")) {
      ++failed;
      EXPECT_THAT(line, HasSubstr(GetParam().reason)) << line;
      EXPECT_THAT(line, Not(HasSubstr("\"signed\": true")));
      EXPECT_THAT(line, Not(HasSubstr("\"timestamp\"")));
      EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
      EXPECT_FALSE(FileExists(pdf)) << pdf;
    } else {
      EXPECT_THAT(line, HasSubstr("\"timestamp\": true")) << line;
      ExpectStampOpensslAccepts(pdf);
    }
  }
  EXPECT_EQ(failed, 1) << run.out;
  EXPECT_EQ(CountPdfs(out), 2);
  // A part file left by the failed statement would have a hidden name, which CountPdfs alone might
  // not show.
  EXPECT_TRUE(HiddenNames(out).empty());
}

// The "1 seconds" in the first reason repeats the --timestamp-timeout of the test above; change
// them together.
INSTANTIATE_TEST_SUITE_P(
    Answers, TimestampBadAuthorityTest,
    ::testing::Values(
        BadAuthority{"TooSlow", "slow", "the time-stamp authority did not answer within 1 seconds"},
        BadAuthority{"HttpError", "error", "the time-stamp authority answered HTTP status 500"},
        BadAuthority{"NotAResponse", "garbage", "is not an RFC 3161 time-stamp response"},
        BadAuthority{"Rejection", "rejection",
                     "the time-stamp authority answered rejection (nope; badRequest)"}),
    [](const ::testing::TestParamInfo<BadAuthority>& param) {
      // googletest accepts letters, digits and underscores in such a name, and each must be unique
      // in the suite.
      return std::string(param.param.name);
    });

// With the authority stopped every statement fails and none is written;
// once it is back, the same run again writes them all.
TEST_F(TimestampTest, AStoppedAuthorityFailsEveryStatementUntilItIsBack) {
  TempFolder jobs;
  TempFolder out;
  const std::vector<std::string> paths = GoodJobs(jobs, 2);
  std::string url;
  {
    // Started to obtain a real port that nobody serves afterwards: the destructor at the end of
    // this block stops the server, and url outlives it.
    TimestampServer gone(keys_->Path());
    ASSERT_TRUE(gone.Listening());
    url = gone.Url();
  }
  const CommandResult stopped = Batch(out, {"--timestamp-url", url}, paths);
  EXPECT_EQ(stopped.status, kBatchExitJobsFailed) << stopped.err;
  EXPECT_THAT(stopped.out, HasSubstr("the time-stamp authority cannot be reached"));
  EXPECT_EQ(CountPdfs(out), 0);
  EXPECT_TRUE(HiddenNames(out).empty());
  // The same dead URL with billprint-render, which has a single statement and so fails as a whole.
  const std::string pdf = out.File("one.pdf");
  std::vector<std::string> args = {"--pdf", pdf};
  for (const std::string& arg : SignArgs("rsa")) args.push_back(arg);
  args.insert(args.end(), {"--timestamp-url", url, kExample});
  const CommandResult render = RunCommand(kRender, args);
  EXPECT_NE(render.status, 0);
  EXPECT_THAT(render.err, HasSubstr("the time-stamp authority cannot be reached"));
  EXPECT_FALSE(FileExists(pdf));

  TimestampServer back(keys_->Path());
  ASSERT_TRUE(back.Listening());
  // The new server has a port file of its own and may listen elsewhere, so the run takes its URL
  // and not the old one.
  const CommandResult again = Batch(out, {"--timestamp-url", back.Url()}, paths);
  EXPECT_EQ(again.status, kBatchExitDone) << again.err;
  EXPECT_EQ(CountPdfs(out), 2);
  ExpectStampOpensslAccepts(out.File("acct-0001.pdf"));
}

// HTTPS checks the authority against the system's certificate authorities:
// one whose certificate comes from the test's own CA is not asked.
TEST_F(TimestampTest, AnHttpsAuthorityNoSystemCaVouchesForIsRefused) {
  TimestampServer server(keys_->Path(), {"--tls"});
  ASSERT_TRUE(server.Listening());
  std::string url = server.Url();
  // Replaces the four characters "http" at the front, leaving the rest of the URL as it is.
  url.replace(0, 4, "https");
  TempFolder out;
  const std::string pdf = out.File("a.pdf");
  std::vector<std::string> args = {"--pdf", pdf};
  for (const std::string& arg : SignArgs("ec")) args.push_back(arg);
  args.insert(args.end(), {"--timestamp-url", url, kExample});
  const CommandResult run = RunCommand(kRender, args);
  EXPECT_EQ(run.status, 1) << run.err;
  // "cannot be reached" is also what a stopped server gives; the words about the SSL certificate
  // show that the check of the certificate ended it.
  EXPECT_THAT(run.err, HasSubstr("the time-stamp authority cannot be reached: SSL certificate"));
  EXPECT_FALSE(FileExists(pdf));
}

// A set of options with one fault. signs adds a valid key, so that a missing --sign-key is the
// fault only where the case is about it.
struct BadOptions {
  const char* name;
  std::vector<std::string> args;  // besides --pdf or --out
  bool signs;
  const char* message;
};

class TimestampOptionsTest : public TimestampTest,
                             public ::testing::WithParamInterface<BadOptions> {};

// No authority is started here. Status 2 sets these refusals apart from a failed contact, which
// gives billprint-render status 1 in the HTTPS test. Both programs must refuse with the same
// message.
TEST_P(TimestampOptionsTest, AreRefusedWithStatusTwoBeforeAnyStatement) {
  TempFolder out;
  for (const bool batch : {true, false}) {
    std::vector<std::string> args;
    if (batch) {
      args = {"--out", out.Path()};
    } else {
      args = {"--pdf", out.File("one.pdf")};
    }
    if (GetParam().signs) {
      for (const std::string& arg : SignArgs("ec")) args.push_back(arg);
    }
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.push_back(kExample);
    const CommandResult run = RunCommand(batch ? kBatch : kRender, args);
    EXPECT_EQ(run.status, 2) << (batch ? "billprint-batch" : "billprint-render");
    EXPECT_THAT(run.err, HasSubstr(GetParam().message));
    EXPECT_TRUE(out.Names().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, TimestampOptionsTest,
    ::testing::Values(BadOptions{"NotHttp",
                                 {"--timestamp-url", "ftp://127.0.0.1/tsa"},
                                 true,
                                 "--timestamp-url takes an http:// or https:// URL"},
                      BadOptions{"NoScheme",
                                 {"--timestamp-url", "127.0.0.1:318"},
                                 true,
                                 "--timestamp-url takes an http:// or https:// URL"},
                      BadOptions{"WithoutKey",
                                 {"--timestamp-url", "http://127.0.0.1/tsa"},
                                 false,
                                 "--timestamp-url needs --sign-key"},
                      BadOptions{
                          "ZeroTimeout",
                          {"--timestamp-url", "http://127.0.0.1/tsa", "--timestamp-timeout", "0"},
                          true,
                          "--timestamp-timeout takes seconds from 1 to 3600"},
                      BadOptions{"TimeoutAlone",
                                 {"--timestamp-timeout", "5"},
                                 true,
                                 "--timestamp-timeout needs --timestamp-url"}),
    [](const ::testing::TestParamInfo<BadOptions>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace billprint::testing
