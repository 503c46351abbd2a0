// SPDX-License-Identifier: Apache-2.0
// billprint-render --pdf with passwords: the file is encrypted with AES-256
// (revision 6), opens with the job's password only, allows printing and no
// changes, and holds nothing of the statement in the clear; a job without
// a password fails without a file, and no password reaches a message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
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

// Both paths come from macros the build defines, so the tests run the program just built on the
// fixtures of the source tree.
const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kTwoPageJob = std::string(BILLPRINT_OUTPUT_FIXTURES) + "/two-page-statement.job";

// Field 3 is printed by no layout: the back office fills it with the password.
constexpr int kPasswordField = 3;
constexpr int kAccountField = 10;

// The offscreen platform lets Qt start on a machine without a display.
CommandResult Render(const std::vector<std::string>& args) {
  return testing::RunCommand(kRender, args, {"QT_QPA_PLATFORM=offscreen"});
}

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // its mode changes. A mode without write permission, such as 0400, can therefore be given too.
  std::ofstream(path, std::ios::binary) << bytes;
  // chmod sets the exact bits, whatever the umask is. Under a umask of 022 a file merely created
  // with 0666 would end up as 0644, and the mode tests would check the wrong thing.
  chmod(path.c_str(), mode);
}

// The two-page fixture with the given account and password fields.
std::string Job(const TempFolder& folder, const std::string& name, const std::string& account,
                const std::string& password) {
  const std::string path = folder.File(name);
  // Both fields are replaced in each job, so an empty argument clears the field and does not leave
  // the fixture's value. The job itself may be readable by others (0644); the check on modes
  // concerns the password files.
  WriteFile(path,
            testing::WithHeaderFields(ReadFile(kTwoPageJob),
                                      {{kAccountField, account}, {kPasswordField, password}}),
            0644);
  return path;
}

CommandResult PdfTextWith(const std::string& pdf, const std::vector<std::string>& passwordArgs) {
  std::vector<std::string> args = passwordArgs;
  // The password options go before the file name, and the final "-" sends the text to standard
  // output, where the tests read it.
  args.insert(args.end(), {"-layout", "-enc", "UTF-8", pdf, "-"});
  return testing::RunCommand("pdftotext", args);
}

// The deflated bytes of the file's first stream (the first page's content).
std::string FirstStreamBytes(const std::string& pdf) {
  // The first "stream" in the file has to be an opening keyword, since "endstream" comes after it.
  // If it is not found, the second search starts from npos and finds nothing either, so one check
  // afterwards covers both. The 7 is the length of "stream" and its line end.
  const std::size_t start = pdf.find("stream\n");
  const std::size_t end = pdf.find("\nendstream", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return pdf.substr(start + 7, end - start - 7);
}

TEST(PdfPasswordTest, TheJobsPasswordOpensAnAes256FileThatAllowsPrintingOnly) {
  TempFolder folder;
  const std::string password = "Fund-Pass-731";
  const std::string job = Job(folder, "s.job", "824628194821", password);
  // The same job and date without a password gives a reference: its text must equal that of the
  // encrypted file, and its bytes must not turn up there.
  const CommandResult plain =
      Render({"--date", "20241215", "--pdf", folder.File("plain.pdf"), job});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const CommandResult run = Render({"--date", "20241215", "--pdf", folder.File("s.pdf"),
                                    "--password-field", std::to_string(kPasswordField), job});
  ASSERT_EQ(run.status, 0) << run.err;
  // A successful run is silent, so any stray message, with or without a password in it, fails
  // here.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");

  const CommandResult shown = testing::RunCommand(
      "qpdf", {"--show-encryption", "--password=" + password, folder.File("s.pdf")});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // The lines are qpdf's own wording for the permissions and the ciphers. Copying text stays
  // allowed; each kind of change is refused.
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
  // One digit off, then below the same letters in lower case: close guesses must not open the
  // file.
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
  // With more than 64 bytes, at least 32 are left from the middle on, so the piece looked for
  // below has its full length. For 65 bytes it starts at 32 and 33 remain.
  ASSERT_GT(content.size(), 64U);
  // The plain file's deflated bytes are searched for, so content that was compressed but left
  // unencrypted would be found.
  EXPECT_EQ(bytes.find(content.substr(content.size() / 2, 32)), std::string::npos);
  std::smatch title;
  // The assertion makes sure the plain file has such a title; without it the search below would
  // prove nothing.
  ASSERT_TRUE(std::regex_search(plainBytes, title, std::regex("/Title<FEFF[0-9A-F]+>")));
  // Cutting the 6 characters of "/Title" leaves the hex string alone, so it is found under
  // whatever key it might stand.
  EXPECT_EQ(bytes.find(title.str().substr(6)), std::string::npos);
  EXPECT_THAT(bytes, Not(HasSubstr("beginbfchar")));
  EXPECT_THAT(bytes, Not(HasSubstr(password)));
}

TEST(PdfPasswordTest, TheOwnerPasswordFromItsFileLiftsTheRestrictions) {
  TempFolder folder;
  const std::string job = Job(folder, "s.job", "824628194821", "user-pw-1");
  // The line end is not part of the password: qpdf is given the text without it below, and must
  // accept it as the owner's. The file gets WriteFile's default mode 0600, as one readable by
  // others would be refused.
  WriteFile(folder.File("owner"), "Owner-Of-All-9\n");
  const CommandResult run =
      Render({"--pdf", folder.File("s.pdf"), "--password-field", std::to_string(kPasswordField),
              "--owner-password-file", folder.File("owner"), job});
  ASSERT_EQ(run.status, 0) << run.err;
  // qpdf says which of the two passwords it was given, so the same file is asked about twice, once
  // with each.
  const CommandResult owner = testing::RunCommand(
      "qpdf", {"--show-encryption", "--password=Owner-Of-All-9", folder.File("s.pdf")});
  EXPECT_THAT(owner.out, HasSubstr("Supplied password is owner password"));
  const CommandResult user = testing::RunCommand(
      "qpdf", {"--show-encryption", "--password=user-pw-1", folder.File("s.pdf")});
  EXPECT_THAT(user.out, HasSubstr("Supplied password is user password"));
  // A user password that also counted as the owner's would lift the restrictions for everybody who
  // can open the file.
  EXPECT_THAT(user.out, Not(HasSubstr("owner password")));
}

TEST(PdfPasswordTest, PasswordsFileGivesEachAccountItsPasswordInUtf8) {
  TempFolder folder;
  // The password field of the job is left empty, so the password can come from the file and
  // nowhere else.
  const std::string job = Job(folder, "s.job", "824628194821", "");
  WriteFile(folder.File("passwords"),
            // A byte order mark, CR LF line ends and an empty line, as an
            // editor on Windows may write them.
            "\xEF\xBB\xBF"
            "824628194821\t基金密码 2026\r\n\n111\tother-one\r\n222\tother-two\n");
  // The first line carries both the byte order mark and a CR. If the mark were kept, the account
  // would not be found; if the CR were kept, the password typed below would not open the file. The
  // empty line after it must not count as a line without a TAB.
  const CommandResult run =
      Render({"--pdf", folder.File("s.pdf"), "--passwords", folder.File("passwords"), job});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PdfTextWith(folder.File("s.pdf"), {"-upw", "基金密码 2026"}).status, 0);
  // The password of another account in the same file must not open this one's statement.
  EXPECT_NE(PdfTextWith(folder.File("s.pdf"), {"-upw", "other-one"}).status, 0);
}

// A job the run has no password for, and how its password was to come.
struct MissingPassword {
  const char* name;
  std::string account;
  // Goes into header field 3 of the job, also when the password is looked up in the file.
  std::string headerPassword;
  // Chooses between --passwords and --password-field.
  bool fromFile;
  const char* message;
};

void PrintTo(const MissingPassword& c, std::ostream* out) { *out << c.name; }

class MissingPasswordTest : public ::testing::TestWithParam<MissingPassword> {};

TEST_P(MissingPasswordTest, FailsTheJobWithoutAFileOrAPasswordInTheMessage) {
  const MissingPassword& c = GetParam();
  TempFolder folder;
  const std::string job = Job(folder, "s.job", c.account, c.headerPassword);
  // Written for each case, used or not, so the folder holds the same two files at the end. It has
  // a line for the account 824628194821 with nothing after the TAB (EmptyInFile) and none for
  // 555000111 (AccountNotInFile).
  WriteFile(folder.File("passwords"), "999999\tnot-this-one\n824628194821\t\n");
  std::vector<std::string> args = {"--pdf", folder.File("s.pdf")};
  if (c.fromFile) {
    args.insert(args.end(), {"--passwords", folder.File("passwords")});
  } else {
    args.insert(args.end(), {"--password-field", std::to_string(kPasswordField)});
  }
  args.push_back(job);
  const CommandResult run = Render(args);
  // Status 1 stands for a job that failed; password files or options that are refused give 2 in
  // the tests below.
  EXPECT_EQ(run.status, 1);
  // The whole of standard error is compared, so nothing can be added to the message, least of all
  // a password.
  EXPECT_EQ(run.err, std::string("billprint-render: ") + c.message + "\n");
  EXPECT_FALSE(FileExists(folder.File("s.pdf")));
  // Beyond the missing PDF, no half-written or temporary file may be left beside the job.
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
  // The password in it, where there is one to look for, is pw-in-file-1, the text the test
  // searches the message for.
  std::string text;
  // The cases on modes have good text, and those on text have mode 0600, so each is refused for
  // one reason only.
  mode_t mode;
  // A part of the expected message, not all of it: the test looks for it within standard error.
  const char* message;
};

void PrintTo(const BadPasswordFile& c, std::ostream* out) { *out << c.name; }

class BadPasswordFileTest : public ::testing::TestWithParam<BadPasswordFile> {};

TEST_P(BadPasswordFileTest, IsRefusedBeforeTheJob) {
  const BadPasswordFile& c = GetParam();
  TempFolder folder;
  // The job has a usable password of its own, so the refusal is due to the password file, and this
  // password can be looked for in the message as well.
  const std::string job = Job(folder, "s.job", "824628194821", "in-the-job-1");
  WriteFile(folder.File("secret"), c.text, c.mode);
  std::vector<std::string> args = {"--pdf", folder.File("s.pdf"), c.option, folder.File("secret")};
  // An owner password file says nothing of the user password, so the run needs a source for that
  // too. With --passwords the file itself is that source.
  if (std::string(c.option) == "--owner-password-file") {
    args.insert(args.end(), {"--password-field", std::to_string(kPasswordField)});
  }
  args.push_back(job);
  const CommandResult run = Render(args);
  // Status 2 rather than 1: the run stops at the file it was given and renders nothing, although
  // the job is good.
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr(c.message));
  EXPECT_FALSE(FileExists(folder.File("s.pdf")));
  // A message may name the file, the line or the account, but neither of the two passwords.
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
        BadPasswordFile{"EmptyOwnerFile", "--owner-password-file", "\n", 0600, "holds no password"},
        // 密码 in GBK, the job files' encoding: the investor could never type it.
        BadPasswordFile{"PasswordsInGbk", "--passwords",
                        "111\tpw-in-file-1\n824628194821\t\xC3\xDC\xC2\xEB\n", 0600,
                        "line 2: not UTF-8 text; save the file as UTF-8"},
        BadPasswordFile{"OwnerInGbk", "--owner-password-file", "\xC3\xDC\xC2\xEB\n", 0600,
                        "line 1: not UTF-8 text"},
        BadPasswordFile{"OwnerOver127Bytes", "--owner-password-file", std::string(128, 'o') + "\n",
                        0600, ": the password is longer than 127 bytes"}),
    [](const auto& param) { return std::string(param.param.name); });

// A password as the passwords file (UTF-8) or the job's header field (GBK)
// holds it, and what the investor types to open the PDF: SASLprep maps it
// (full-width forms, non-ASCII spaces, characters mapped to nothing, NFKC),
// then it may have 127 bytes of UTF-8. Readers that do not map (qpdf,
// Ghostscript) are given the mapped form, which is what the investor types
// where the keyboard gives ordinary forms.
struct PasswordCase {
  const char* name;
  bool fromFile;        // else header field 3 (GBK)
  std::string given;    // as the file or the job holds it
  std::string typed;    // UTF-8 that opens the PDF; empty: the job is refused
  const char* refusal;  // after "password for fund account 824628194821 "
};

void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

std::string Times(int count, const std::string& text) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// 42 of these make 126 bytes and fit within 127; 43 make 129 and do not.
const std::string kMi = "\xE5\xAF\x86";  // 密 in UTF-8 (3 bytes)
// Two bytes here become three in UTF-8. 43 of them take just 86 bytes in the job's header but are
// still refused, which shows that the limit is applied after the conversion.
const std::string kMiGbk = "\xC3\xDC";   // 密 in GBK
const char kTooLong[] = "is longer than 127 bytes";

class PasswordPreparationTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordPreparationTest, OpensWithThePasswordAsTypedOrFailsTheJobAlone) {
  const PasswordCase& c = GetParam();
  TempFolder folder;
  // When the password comes from the file, the header field is empty and cannot stand in for it.
  const std::string job = Job(folder, "s.job", "824628194821", c.fromFile ? "" : c.given);
  std::vector<std::string> args = {"--pdf", folder.File("s.pdf")};
  if (c.fromFile) {
    // The file is put together from std::string, so the NUL byte of NulInside reaches it and does
    // not end the text early.
    WriteFile(folder.File("passwords"), "824628194821\t" + c.given + "\n");
    args.insert(args.end(), {"--passwords", folder.File("passwords")});
  } else {
    args.insert(args.end(), {"--password-field", std::to_string(kPasswordField)});
  }
  args.push_back(job);
  const CommandResult run = Render(args);
  // An empty typed form marks a password that must be refused; the message is then compared whole,
  // with the account but without the password.
  if (c.typed.empty()) {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, std::string("billprint-render: password for fund account 824628194821 ") +
                           c.refusal + "\n");
    EXPECT_FALSE(FileExists(folder.File("s.pdf")));
    // What remains is what the test wrote: the job, and the passwords file if there was one.
    EXPECT_EQ(folder.Names().size(), c.fromFile ? 2U : 1U);
    return;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string pdf = folder.File("s.pdf");
  // The first reader is qpdf. --check goes through the file with the password, and the next call
  // makes sure it was taken as the user's.
  const CommandResult checked =
      testing::RunCommand("qpdf", {"--check", "--password=" + c.typed, pdf});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_THAT(testing::RunCommand("qpdf", {"--show-encryption", "--password=" + c.typed, pdf}).out,
              HasSubstr("Supplied password is user password"));
  // Ghostscript is a second reader with code of its own. Its txtwrite device sends the page's text
  // to standard output, and finding the account number there shows that the content was really
  // decrypted.
  const CommandResult ghostscript =
      testing::RunCommand("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                                 "-sPDFPassword=" + c.typed, "-o", "-", pdf});
  EXPECT_THAT(ghostscript.out, HasSubstr("824628194821")) << ghostscript.err;
  // The extra letter goes in front because a reader may cut a password to 127 bytes. Added at the
  // end of the 127 letters of Ascii127 it could be cut off again, and the password would be right
  // after all.
  const CommandResult wrong =
      testing::RunCommand("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                                 "-sPDFPassword=x" + c.typed, "-o", "-", pdf});
  // The text is what is judged here, not the exit status: a wrong password must give none of the
  // statement.
  EXPECT_THAT(wrong.out, Not(HasSubstr("824628194821")));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PasswordPreparationTest, ::testing::Values(
    PasswordCase{"Ascii127",          true,  std::string(127, 'p'), std::string(127, 'p'), ""},
    PasswordCase{"Ascii128",          true,  std::string(128, 'p'), "", kTooLong},
    PasswordCase{"Ascii128InField",   false, std::string(128, 'q'), "", kTooLong},
    PasswordCase{"Chinese42",         true,  Times(42, kMi), Times(42, kMi), ""},
    PasswordCase{"Chinese42InField",  false, Times(42, kMiGbk), Times(42, kMi), ""},
    PasswordCase{"Chinese43",         true,  Times(43, kMi), "", kTooLong},
    PasswordCase{"Chinese43InField",  false, Times(43, kMiGbk), "", kTooLong},
    PasswordCase{"NulInside",         true,  std::string("pass\0word", 9), "", "holds a NUL byte"},
    PasswordCase{"ControlCharacter",  true,  "pass\x01word", "",
                 "holds a character a password may not hold (a control character, a private-use "
                 "or non-character code point; SASLprep, RFC 4013)"},
    // ＡＢＣ１２３
    PasswordCase{"FullWidth",         true,  "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3"
                                             "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", "ABC123", ""},
    PasswordCase{"FullWidthInField",  false, "\xA3\xC1\xA3\xC2\xA3\xC3\xA3\xB1\xA3\xB2\xA3\xB3",
                 "ABC123", ""},
    // e and a combining acute accent, then the composed é: "été" either way.
    PasswordCase{"Decomposed",        true,  "e\xCC\x81t\xC3\xA9", "\xC3\xA9t\xC3\xA9", ""},
    // 基金<ideographic space>密码
    PasswordCase{"IdeographicSpace",  true,  "\xE5\x9F\xBA\xE9\x87\x91\xE3\x80\x80\xE5\xAF\x86"
                                             "\xE7\xA0\x81",
                 "\xE5\x9F\xBA\xE9\x87\x91 \xE5\xAF\x86\xE7\xA0\x81", ""},
    // 128 bytes with a soft hyphen, which SASLprep drops: 126 are left.
    PasswordCase{"SoftHyphenBringsItUnder", true, std::string(125, 's') + "\xC2\xAD" + "t",
                 std::string(125, 's') + "t", ""}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

// What may stand at the name of a passwords or owner password file: only a
// regular file of the running user's that group and others have no rights
// to is read; anything else is refused at once (a FIFO never waited on).
struct SecretFileCase {
  const char* name;
  // Puts something at path that the program will be told to read. The text suits the option under
  // test, and the folder gives room for a second file, such as the target of a link.
  std::function<void(const std::string& path, const std::string& text, const TempFolder&)> make;
  // Follows the path directly in the message, so each text starts with its own space or colon.
  const char* says;  // empty: accepted
  // Set for the cases that give a file to another user, which takes root's rights.
  bool needsRoot = false;
};

void PrintTo(const SecretFileCase& c, std::ostream* out) { *out << c.name; }

std::function<void(const std::string&, const std::string&, const TempFolder&)> WithMode(
    mode_t mode) {
  // The mode is captured by value, as the returned function runs long after this call has ended.
  return [mode](const std::string& path, const std::string& text, const TempFolder&) {
    WriteFile(path, text, mode);
  };
}

class SecretFileTest : public ::testing::TestWithParam<SecretFileCase> {};

TEST_P(SecretFileTest, OnlyTheOwnersPrivateRegularFileIsRead) {
  const SecretFileCase& c = GetParam();
  // Without root the chown would fail and the file would stay the running user's, so the case
  // would be testing an accepted file.
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  // Both options must apply the same rules, so each case runs for both, with a fresh folder each
  // time.
  for (const std::string option : {"--passwords", "--owner-password-file"}) {
    SCOPED_TRACE(option);
    TempFolder folder;
    const bool owner = option == "--owner-password-file";
    const std::string job = Job(folder, "s.job", "824628194821", "pw-in-the-job");
    const std::string secret = folder.File("secret");
    // An owner password file holds just the password, while a passwords file has the account and a
    // TAB before it. For the accepted cases the text has to be valid for its option.
    c.make(secret, owner ? "Owner-pw-77\n" : "824628194821\tpw-in-the-file\n", folder);
    std::vector<std::string> args = {"--pdf", folder.File("s.pdf"), option, secret};
    if (owner) args.insert(args.end(), {"--password-field", std::to_string(kPasswordField)});
    args.push_back(job);
    // Run directly and not through Render, as a time limit is needed here. It also turns an
    // endless read, as from /dev/zero, into a failed test.
    testing::ProgramRun program;
    program.program = kRender;
    program.args = args;
    program.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    program.timeLimitSeconds = 30;  // a FIFO waited on would hang here
    const testing::ProgramResult run = testing::RunProgram(program);
    // A run that was stopped has no status worth comparing, so the test ends here.
    ASSERT_FALSE(run.timedOut);
    if (std::string(c.says).empty()) {
      EXPECT_EQ(run.status, 0) << run.standardError;
      // Status 0 alone would not show that the password was used; the file must have been written
      // too.
      EXPECT_TRUE(FileExists(folder.File("s.pdf")));
    } else {
      EXPECT_EQ(run.status, 2) << run.standardError;
      // The message names the path as it was given, the link's own name and not its target's,
      // followed at once by the reason.
      EXPECT_THAT(run.standardError, HasSubstr(secret + c.says));
      EXPECT_FALSE(FileExists(folder.File("s.pdf")));
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SecretFileTest, ::testing::Values(
    SecretFileCase{"Mode0600", WithMode(0600), ""},
    SecretFileCase{"Mode0400", WithMode(0400), ""},
    SecretFileCase{"Mode0602", WithMode(0602), " is writable by group or others (mode 0602)"},
    SecretFileCase{"Mode0622", WithMode(0622), " is writable by group or others (mode 0622)"},
    SecretFileCase{"Mode0640", WithMode(0640), " is readable by group or others (mode 0640)"},
    SecretFileCase{"Mode0644", WithMode(0644), " is readable by group or others (mode 0644)"},
    SecretFileCase{"Mode0666", WithMode(0666),
                   " is readable and writable by group or others (mode 0666)"},
    SecretFileCase{"AnotherOwner",
                   [](const std::string& path, const std::string& text, const TempFolder&) {
                     // The mode is a good 0600, so the owner is the one thing left to object to.
                     // The file is written first and given away afterwards.
                     WriteFile(path, text, 0600);
                     ::chown(path.c_str(), 65534, 65534);
                   },
                   " belongs to another user (user id 65534)", true},
    SecretFileCase{"LinkToAnotherOwnersFile",
                   [](const std::string& path, const std::string& text, const TempFolder& folder) {
                     // The link belongs to the running user and its target does not. The expected
                     // message tells of the target's owner, so the check has to look at the file
                     // that would be read, not at the link.
                     WriteFile(folder.File("theirs"), text, 0600);
                     ::chown(folder.File("theirs").c_str(), 65534, 65534);
                     ::symlink(folder.File("theirs").c_str(), path.c_str());
                   },
                   " belongs to another user (user id 65534)", true},
    SecretFileCase{"LinkToOwnFile",
                   [](const std::string& path, const std::string& text, const TempFolder& folder) {
                     // A link is no reason for refusal in itself: its target is a regular file of
                     // the running user's with mode 0600, so it is read.
                     WriteFile(folder.File("mine"), text, 0600);
                     ::symlink(folder.File("mine").c_str(), path.c_str());
                   },
                   ""},
    SecretFileCase{"Fifo",
                   [](const std::string& path, const std::string&, const TempFolder&) {
                     ::mkfifo(path.c_str(), 0600);
                   },
                   " is not a regular file (a FIFO)"},
    SecretFileCase{"Folder",
                   [](const std::string& path, const std::string&, const TempFolder&) {
                     ::mkdir(path.c_str(), 0700);
                   },
                   " is not a regular file (a folder)"},
    SecretFileCase{"Device",
                   [](const std::string& path, const std::string&, const TempFolder&) {
                     ::symlink("/dev/zero", path.c_str());
                   },
                   " is not a regular file (a device)"},
    SecretFileCase{"DanglingLink",
                   [](const std::string& path, const std::string&, const TempFolder& folder) {
                     ::symlink(folder.File("nowhere").c_str(), path.c_str());
                   },
                   ": No such file or directory"}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST(PdfPasswordTest, ArchivalAndEncryptedTogetherIsAUsageError) {
  TempFolder folder;
  // The job and its password are good, so the two options together are what is refused, with
  // status 2 and before a file is written.
  const std::string job = Job(folder, "s.job", "824628194821", "pw-1");
  const CommandResult run =
      Render({"--pdf", folder.File("s.pdf"), "--pdfa", "--password-field", "3", job});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("PDF/A forbids encryption"));
  EXPECT_FALSE(FileExists(folder.File("s.pdf")));
}

}  // namespace
}  // namespace billprint
