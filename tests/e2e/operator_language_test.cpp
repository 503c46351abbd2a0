// SPDX-License-Identifier: Apache-2.0
// The real billprint without windows speaks the locale's language on
// standard error: Simplified Chinese under a zh_CN locale, English otherwise;
// the texts callers may match stay as they are in every language.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/program_run.h"

namespace billprint::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the program once per locale case and compares its whole standard error with the expected
// text. Each case pairs locale variables with the sentence expected when the print server cannot
// be reached. The fixture gives every test a folder of its own, and Billprint() starts the program
// from an environment where the language variables are cleared before the case's own are set. One
// test follows the case's sentence; the other expects the same English line in every locale.
struct LanguageCase {
  const char* name;
  std::map<std::string, std::optional<std::string>> locale;
  const char* noServer;  // the line after "billprint: ", the server's socket for %1
};

// Shown by name in test listings.
void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class OperatorLanguageTest : public ::testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name holds a slash, as in "AMissingJobFileIsWordedAsAlways/PlainC";
    // left in, it would split the folder name into two path levels.
    for (char& c : name) c = c == '/' ? '-' : c;
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("billprint-language-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    // Only the path is set here; no file is made, and the missing-file test relies on that.
    job_ = (dir_ / "job.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // billprint with no display and a print server that is not there.
  ProgramResult Billprint() {
    // An empty optional removes the variable from the child's environment, so the settings of the
    // machine running the tests cannot leak in.
    const std::optional<std::string> unset;
    std::map<std::string, std::optional<std::string>> environment = {
        {"DISPLAY", unset},
        {"WAYLAND_DISPLAY", unset},
        {"QT_QPA_PLATFORM", unset},
        {"XDG_RUNTIME_DIR", unset},
        {"HOME", (dir_ / "home").string()},
        {"CUPS_SERVER", (dir_ / "no-such-server.sock").string()},
        {"LPDEST", unset},
        {"PRINTER", unset},
        {"LANG", unset},
        {"LANGUAGE", unset},
        {"LC_ALL", unset},
        {"LC_MESSAGES", unset}};
    // Applied last so that the case's values replace the removals above: ChineseMessages ends with
    // LANG and LC_MESSAGES set, while LC_ALL and LANGUAGE stay removed.
    for (const auto& [name, value] : GetParam().locale) environment[name] = value;
    // After 20 seconds timeout ends the program and exits with 124, so a hang fails the tests'
    // check for status 1.
    return RunProgram("/usr/bin/timeout", {"20", BILLPRINT_PROGRAM, job_}, environment);
  }

  fs::path dir_;
  std::string job_;
};

TEST_P(OperatorLanguageTest, PrintWithoutAPrintServerSaysSoInTheLocalesLanguage) {
  // The job file must exist here, or the run would stop at the missing file's message instead of
  // the print server's.
  fs::copy_file(fs::path(BILLPRINT_EXAMPLES) / "fund-transaction.job", job_);
  const ProgramResult result = Billprint();
  EXPECT_EQ(result.status, 1);
  std::string expected = std::string("billprint: ") + GetParam().noServer + "\n";
  // Both sentences contain %1, so find always succeeds; its two characters give way to the socket
  // path that Billprint() put in CUPS_SERVER.
  expected.replace(expected.find("%1"), 2, (dir_ / "no-such-server.sock").string());
  EXPECT_EQ(result.standardError, expected);
  EXPECT_TRUE(fs::exists(job_));
}

TEST_P(OperatorLanguageTest, AMissingJobFileIsWordedAsAlways) {
  const ProgramResult result = Billprint();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "billprint: Cannot open file " + job_ + "\n");
}

const char kChinese[] = "打印服务器 %1 无法连接";
const char kEnglish[] = "Cannot reach the print server %1";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, OperatorLanguageTest, ::testing::Values(
    LanguageCase{"ChineseLang",          {{"LANG", "zh_CN.UTF-8"}},                          kChinese},
    LanguageCase{"ChineseMessages",      {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, kChinese},
    LanguageCase{"ChineseOverridesAll",  {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, kChinese},
    LanguageCase{"PlainC",               {{"LANG", "C"}},                                    kEnglish},
    LanguageCase{"CUtf8",                {{"LANG", "C.UTF-8"}},                              kEnglish},
    LanguageCase{"AmericanEnglish",      {{"LANG", "en_US.UTF-8"}},                          kEnglish},
    LanguageCase{"EnglishOverridesAll",  {{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "C.UTF-8"}},   kEnglish},
    LanguageCase{"TraditionalChinese",   {{"LANG", "zh_TW.UTF-8"}},                          kEnglish}),
    [](const ::testing::TestParamInfo<LanguageCase>& param) { return param.param.name; });
// clang-format on

}  // namespace
}  // namespace billprint::e2e
