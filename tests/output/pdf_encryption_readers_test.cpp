// SPDX-License-Identifier: Apache-2.0
// billprint-render's encrypted PDF read by the readers investors and back
// offices have: qpdf, poppler and Ghostscript open it with the user password
// and with the owner password and give what the plain file gives (its text
// and its Info dictionary's strings); each refuses a wrong password; qpdf
// reports the security handler as it always has; and nothing of the
// statement is in the file's bytes, also for a statement long enough that
// the file is written in several blocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/command_output.h"
#include "tests/support/job_header.h"

namespace billprint {
namespace {

using testing::CommandResult;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadFile;
using testing::TempFolder;

const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kTwoPageJob = std::string(BILLPRINT_OUTPUT_FIXTURES) + "/two-page-statement.job";
constexpr int kPasswordField = 3;
constexpr int kAccountField = 10;
const std::string kAccount = "824628194821";
const std::string kUser = "Fund-Pass-731";
const std::string kOwner = "Owner-Of-All-9";

CommandResult RunTool(const std::string& program, const std::vector<std::string>& args) {
  return testing::RunCommand(program, args, {"QT_QPA_PLATFORM=offscreen"});
}

// The fixture with the password in its header, its trade lines repeated
// (copies times).
std::string Job(const TempFolder& folder, int copies) {
  std::istringstream lines(testing::WithHeaderFields(
      ReadFile(kTwoPageJob), {{kAccountField, kAccount}, {kPasswordField, kUser}}));
  std::string job;
  std::string line;
  while (std::getline(lines, line)) {
    const bool trade = line.rfind("\"3\"", 0) == 0;
    for (int i = 0; i < (trade ? copies : 1); ++i) job += line + "\n";
  }
  const std::string path = folder.File("s.job");
  std::ofstream(path, std::ios::binary) << job;
  return path;
}

// pdfinfo's lines for the Info dictionary's strings.
std::string InfoStrings(const std::string& info) {
  std::string strings;
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line)) {
    for (const char* key : {"Title:", "Creator:", "Producer:"}) {
      if (line.rfind(key, 0) == 0) strings += line + "\n";
    }
  }
  return strings;
}

// The deflated bytes of each of the file's streams.
std::vector<std::string> Streams(const std::string& pdf) {
  std::vector<std::string> streams;
  for (std::size_t start = pdf.find(">>\nstream\n"); start != std::string::npos;
       start = pdf.find(">>\nstream\n", start + 1)) {
    const std::size_t end = pdf.find("\nendstream", start);
    streams.push_back(pdf.substr(start + 10, end - start - 10));
  }
  return streams;
}

const char kShownPermissions[] =
    "R = 6\n"
    "P = -1324\n"
    "User password = Fund-Pass-731\n"
    "Supplied password is user password\n"
    "extract for accessibility: allowed\n"
    "extract for any purpose: allowed\n"
    "print low resolution: allowed\n"
    "print high resolution: allowed\n"
    "modify document assembly: not allowed\n"
    "modify forms: not allowed\n"
    "modify annotations: not allowed\n"
    "modify other: not allowed\n"
    "modify anything: not allowed\n"
    "stream encryption method: AESv3\n"
    "string encryption method: AESv3\n"
    "file encryption method: AESv3\n";

class PdfEncryptionReadersTest : public ::testing::TestWithParam<int> {};

TEST_P(PdfEncryptionReadersTest, OpenWithEitherPasswordAndNotWithAWrongOne) {
  TempFolder folder;
  const std::string job = Job(folder, GetParam());
  const std::string owner = folder.File("owner");
  std::ofstream(owner) << kOwner << "\n";
  chmod(owner.c_str(), 0600);
  const std::string plain = folder.File("plain.pdf");
  const std::string pdf = folder.File("s.pdf");
  ASSERT_EQ(RunTool(kRender, {"--date", "20241215", "--pdf", plain, job}).status, 0);
  const CommandResult run =
      RunTool(kRender, {"--date", "20241215", "--pdf", pdf, "--password-field",
                        std::to_string(kPasswordField), "--owner-password-file", owner, job});
  ASSERT_EQ(run.status, 0) << run.err;

  EXPECT_EQ(RunTool("qpdf", {"--show-encryption", "--password=" + kUser, pdf}).out,
            kShownPermissions);
  const std::string plainText = testing::PdfText(plain);
  const std::string plainInfo = InfoStrings(testing::PdfInfo(plain));
  ASSERT_THAT(plainText, HasSubstr(kAccount));
  ASSERT_THAT(plainInfo, HasSubstr("Title:"));
  for (const std::string& password : {kUser, kOwner}) {
    SCOPED_TRACE(password);
    const CommandResult checked = RunTool("qpdf", {"--check", "--password=" + password, pdf});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    const std::string poppler = password == kUser ? "-upw" : "-opw";
    const CommandResult text =
        RunTool("pdftotext", {poppler, password, "-layout", "-enc", "UTF-8", pdf, "-"});
    EXPECT_EQ(text.out, plainText);
    EXPECT_EQ(InfoStrings(RunTool("pdfinfo", {poppler, password, pdf}).out), plainInfo);
    const CommandResult ghostscript =
        RunTool("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                       "-sPDFPassword=" + password, "-o", "-", pdf});
    EXPECT_THAT(ghostscript.out, HasSubstr(kAccount)) << ghostscript.err;
  }
  EXPECT_THAT(RunTool("qpdf", {"--show-encryption", "--password=" + kOwner, pdf}).out,
              HasSubstr("Supplied password is owner password"));

  for (const std::string& wrong : {std::string(), std::string("Fund-Pass-732"), kUser + kOwner}) {
    SCOPED_TRACE(wrong);
    EXPECT_NE(RunTool("qpdf", {"--check", "--password=" + wrong, pdf}).status, 0);
    EXPECT_NE(RunTool("pdftotext", {"-upw", wrong, pdf, "-"}).status, 0);
    EXPECT_NE(RunTool("pdftotext", {"-opw", wrong, pdf, "-"}).status, 0);
    const CommandResult ghostscript =
        RunTool("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                       "-sPDFPassword=" + wrong, "-o", "-", pdf});
    EXPECT_THAT(ghostscript.out, Not(HasSubstr(kAccount)));
  }

  // Not a stream of the plain file, nor its strings, nor a password.
  const std::string bytes = ReadFile(pdf);
  const std::string plainBytes = ReadFile(plain);
  const std::vector<std::string> streams = Streams(plainBytes);
  ASSERT_GE(streams.size(), 3U);
  for (const std::string& stream : streams) {
    if (stream.size() < 48) continue;
    EXPECT_EQ(bytes.find(stream.substr(stream.size() / 2, 24)), std::string::npos);
  }
  for (const std::string& clear :
       {std::string("/Title<FEFF"), std::string("(billprint)"), std::string("(Adobe)"),
        std::string("(Identity)"), std::string("D:20"), kAccount, kUser, kOwner}) {
    EXPECT_THAT(bytes, Not(HasSubstr(clear)));
  }
}

// The two-page statement, and one of some forty pages whose file is handed
// to the disk in several blocks.
INSTANTIATE_TEST_SUITE_P(Statements, PdfEncryptionReadersTest, ::testing::Values(1, 30),
                         [](const auto& param) {
                           return param.param == 1 ? std::string("TwoPages")
                                                   : std::string("ManyPages");
                         });

}  // namespace
}  // namespace billprint
