// SPDX-License-Identifier: Apache-2.0
// billprint-render --pdf with passwords: the file is encrypted with AES-256
// (revision 6), opens with the job's password only, allows printing and no
// changes, and holds nothing of the statement in the clear; a job without
// a password fails without a file, and no password reaches a message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "tests/support/command_output.h"
#include "tests/support/job_header.h"

namespace billprint {
namespace {

using testing::CommandResult;
using testing::FileExists;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadFile;
using testing::TempFolder;

const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kTwoPageJob = std::string(BILLPRINT_OUTPUT_FIXTURES) + "/two-page-statement.job";

// Field 3 is printed by no layout: the back office fills it with the password.
constexpr int kPasswordField = 3;
constexpr int kAccountField = 10;

CommandResult Render(const std::vector<std::string>& args) {
  return testing::RunCommand(kRender, args, {"QT_QPA_PLATFORM=offscreen"});
}

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

// The two-page fixture with the given account and password fields.
std::string Job(const TempFolder& folder, const std::string& name, const std::string& account,
                const std::string& password) {
  const std::string path = folder.File(name);
  WriteFile(path,
            testing::WithHeaderFields(ReadFile(kTwoPageJob),
                                      {{kAccountField, account}, {kPasswordField, password}}),
            0644);
  return path;
}

CommandResult PdfTextWith(const std::string& pdf, const std::vector<std::string>& passwordArgs) {
  std::vector<std::string> args = passwordArgs;
  args.insert(args.end(), {"-layout", "-enc", "UTF-8", pdf, "-"});
  return testing::RunCommand("pdftotext", args);
}

// The deflated bytes of the file's first stream (the first page's content).
std::string FirstStreamBytes(const std::string& pdf) {
  const std::size_t start = pdf.find("stream\n");
  const std::size_t end = pdf.find("\nendstream", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return pdf.substr(start + 7, end - start - 7);
}

TEST(PdfPasswordTest, TheJobsPasswordOpensAnAes256FileThatAllowsPrintingOnly) {
  TempFolder folder;
  const std::string password = "Fund-Pass-731";
  const std::string job = Job(folder, "s.job", "824628194821", password);
  const CommandResult plain =
      Render({"--date", "20241215", "--pdf", folder.File("plain.pdf"), job});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const CommandResult run = Render({"--date", "20241215", "--pdf", folder.File("s.pdf"),
                                    "--password-field", std::to_string(kPasswordField), job});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");

  const CommandResult shown = testing::RunCommand(
      "qpdf", {"--show-encryption", "--password=" + password, folder.File("s.pdf")});
  EXPECT_EQ(shown.status, 0) << shown.err;
  for (const char* line :
       {"R = 6", "Supplied password is user password", "print low resolution: allowed",
        "print high resolution: allowed", "modify document assembly: not allowed",
        "modify forms: not allowed", "modify annotations: not allowed", "modify other: not allowed",
        "modify anything: not allowed", "extract for any purpose: allowed",
        "stream encryption method: AESv3", "string encryption method: AESv3"}) {
    EXPECT_THAT(shown.out, HasSubstr(line));
  }
  const CommandResult checked =
      testing::RunCommand("qpdf", {"--check", "--password=" + password, folder.File("s.pdf")});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

  // The text is the statement's, read with the password and only with it.
  const CommandResult text = PdfTextWith(folder.File("s.pdf"), {"-upw", password});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr("824628194821"));
  EXPECT_EQ(text.out, testing::PdfText(folder.File("plain.pdf")));
  EXPECT_NE(PdfTextWith(folder.File("s.pdf"), {}).status, 0);
  EXPECT_NE(PdfTextWith(folder.File("s.pdf"), {"-upw", "Fund-Pass-732"}).status, 0);
  EXPECT_NE(testing::RunCommand("qpdf", {"--check", folder.File("s.pdf")}).status, 0);
  EXPECT_NE(
      testing::RunCommand("qpdf", {"--check", "--password=fund-pass-731", folder.File("s.pdf")})
          .status,
      0);

  // Nothing of the plain file's content, title or font maps is in the bytes.
  const std::string plainBytes = ReadFile(folder.File("plain.pdf"));
  const std::string bytes = ReadFile(folder.File("s.pdf"));
  const std::string content = FirstStreamBytes(plainBytes);
  ASSERT_GT(content.size(), 64U);
  EXPECT_EQ(bytes.find(content.substr(content.size() / 2, 32)), std::string::npos);
  std::smatch title;
  ASSERT_TRUE(std::regex_search(plainBytes, title, std::regex("/Title<FEFF[0-9A-F]+>")));
  EXPECT_EQ(bytes.find(title.str().substr(6)), std::string::npos);
  EXPECT_THAT(bytes, Not(HasSubstr("beginbfchar")));
  EXPECT_THAT(bytes, Not(HasSubstr(password)));
}

TEST(PdfPasswordTest, TheOwnerPasswordFromItsFileLiftsTheRestrictions) {
  TempFolder folder;
  const std::string job = Job(folder, "s.job", "824628194821", "user-pw-1");
  WriteFile(folder.File("owner"), "Owner-Of-All-9\n");
  const CommandResult run =
      Render({"--pdf", folder.File("s.pdf"), "--password-field", std::to_string(kPasswordField),
              "--owner-password-file", folder.File("owner"), job});
  ASSERT_EQ(run.status, 0) << run.err;
  const CommandResult owner = testing::RunCommand(
      "qpdf", {"--show-encryption", "--password=Owner-Of-All-9", folder.File("s.pdf")});
  EXPECT_THAT(owner.out, HasSubstr("Supplied password is owner password"));
  const CommandResult user = testing::RunCommand(
      "qpdf", {"--show-encryption", "--password=user-pw-1", folder.File("s.pdf")});
  EXPECT_THAT(user.out, HasSubstr("Supplied password is user password"));
  EXPECT_THAT(user.out, Not(HasSubstr("owner password")));
}

TEST(PdfPasswordTest, PasswordsFileGivesEachAccountItsPasswordInUtf8) {
  TempFolder folder;
  const std::string job = Job(folder, "s.job", "824628194821", "");
  WriteFile(folder.File("passwords"),
            // A byte order mark, CR LF line ends and an empty line, as an
            // editor on Windows may write them.
            "\xEF\xBB\xBF"
            "824628194821\t基金密码 2026\r\n\n111\tother-one\r\n222\tother-two\n");
  const CommandResult run =
      Render({"--pdf", folder.File("s.pdf"), "--passwords", folder.File("passwords"), job});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PdfTextWith(folder.File("s.pdf"), {"-upw", "基金密码 2026"}).status, 0);
  EXPECT_NE(PdfTextWith(folder.File("s.pdf"), {"-upw", "other-one"}).status, 0);
}

// A job the run has no password for, and how its password was to come.
struct MissingPassword {
  const char* name;
  std::string account;
  std::string headerPassword;
  bool fromFile;
  const char* message;
};

void PrintTo(const MissingPassword& c, std::ostream* out) { *out << c.name; }

class MissingPasswordTest : public ::testing::TestWithParam<MissingPassword> {};

TEST_P(MissingPasswordTest, FailsTheJobWithoutAFileOrAPasswordInTheMessage) {
  const MissingPassword& c = GetParam();
  TempFolder folder;
  const std::string job = Job(folder, "s.job", c.account, c.headerPassword);
  WriteFile(folder.File("passwords"), "999999\tnot-this-one\n824628194821\t\n");
  std::vector<std::string> args = {"--pdf", folder.File("s.pdf")};
  if (c.fromFile) {
    args.insert(args.end(), {"--passwords", folder.File("passwords")});
  } else {
    args.insert(args.end(), {"--password-field", std::to_string(kPasswordField)});
  }
  args.push_back(job);
  const CommandResult run = Render(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string("billprint-render: ") + c.message + "\n");
  EXPECT_FALSE(FileExists(folder.File("s.pdf")));
  EXPECT_THAT(folder.Names(), ::testing::ElementsAre("passwords", "s.job"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingPasswordTest,
    ::testing::Values(MissingPassword{"EmptyHeaderField", "824628194821", "", false,
                                      "no password for fund account 824628194821"},
                      MissingPassword{"BlankHeaderField", "824628194821", "   ", false,
                                      "no password for fund account 824628194821"},
                      MissingPassword{"AccountNotInFile", "555000111", "", true,
                                      "no password for fund account 555000111"},
                      MissingPassword{"EmptyInFile", "824628194821", "", true,
                                      "no password for fund account 824628194821"},
                      MissingPassword{"NoAccount", "", "", true,
                                      "no password for fund account (none in the header record)"}),
    [](const auto& param) { return std::string(param.param.name); });

// A file of passwords others may read, or one that cannot be used: nothing
// is rendered and no password is told.
struct BadPasswordFile {
  const char* name;
  const char* option;
  std::string text;
  mode_t mode;
  const char* message;
};

void PrintTo(const BadPasswordFile& c, std::ostream* out) { *out << c.name; }

class BadPasswordFileTest : public ::testing::TestWithParam<BadPasswordFile> {};

TEST_P(BadPasswordFileTest, IsRefusedBeforeTheJob) {
  const BadPasswordFile& c = GetParam();
  TempFolder folder;
  const std::string job = Job(folder, "s.job", "824628194821", "in-the-job-1");
  WriteFile(folder.File("secret"), c.text, c.mode);
  std::vector<std::string> args = {"--pdf", folder.File("s.pdf"), c.option, folder.File("secret")};
  if (std::string(c.option) == "--owner-password-file") {
    args.insert(args.end(), {"--password-field", std::to_string(kPasswordField)});
  }
  args.push_back(job);
  const CommandResult run = Render(args);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr(c.message));
  EXPECT_FALSE(FileExists(folder.File("s.pdf")));
  for (const char* password : {"pw-in-file-1", "in-the-job-1"}) {
    EXPECT_THAT(run.err, Not(HasSubstr(password)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPasswordFileTest,
    ::testing::Values(
        BadPasswordFile{"PasswordsReadableByAll", "--passwords", "824628194821\tpw-in-file-1\n",
                        0644, "is readable by group or others (mode 0644)"},
        BadPasswordFile{"PasswordsReadableByGroup", "--passwords", "824628194821\tpw-in-file-1\n",
                        0640, "chmod 600"},
        BadPasswordFile{"OwnerReadableByAll", "--owner-password-file", "pw-in-file-1\n", 0644,
                        "is readable by group or others"},
        BadPasswordFile{"LineWithoutTab", "--passwords", "824628194821 pw-in-file-1\n", 0600,
                        "line 1: no TAB between the fund account and the password"},
        BadPasswordFile{"AccountTwice", "--passwords",
                        "824628194821\tpw-in-file-1\n824628194821\tpw-in-file-1\n", 0600,
                        "line 2: fund account 824628194821 again (first on line 1)"},
        BadPasswordFile{"EmptyOwnerFile", "--owner-password-file", "\n", 0600,
                        "holds no password"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PdfPasswordTest, ArchivalAndEncryptedTogetherIsAUsageError) {
  TempFolder folder;
  const std::string job = Job(folder, "s.job", "824628194821", "pw-1");
  const CommandResult run =
      Render({"--pdf", folder.File("s.pdf"), "--pdfa", "--password-field", "3", job});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("PDF/A forbids encryption"));
  EXPECT_FALSE(FileExists(folder.File("s.pdf")));
}

}  // namespace
}  // namespace billprint
