// SPDX-License-Identifier: Apache-2.0
#include "job/job_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "common/billprint_error.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = BILLPRINT_JOB_FIXTURES;

std::vector<std::string> AllLines(const JobLines& lines) {
  std::vector<std::string> all;
  for (int i = 0; i < lines.LineCount(); ++i) all.emplace_back(lines.Line(i));
  return all;
}

struct TextCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// Shown by name in test listings.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class JobLinesTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(JobLinesTextTest, SplitsIntoLines) {
  const JobLines lines = JobLines::FromText(GetParam().text);
  EXPECT_EQ(AllLines(lines), GetParam().lines);
  // Past the end every line reads empty.
  EXPECT_EQ(lines.Line(lines.LineCount()), "");
  EXPECT_EQ(lines.Line(lines.LineCount() + 100), "");
  EXPECT_EQ(lines.Line(-1), "");
}

using Lines = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Texts, JobLinesTextTest,
    ::testing::Values(
        TextCase{"Empty", "", {}}, TextCase{"OneLineWithoutEnd", "1", {"1"}},
        TextCase{"OneLineEnd", "\r\n", {""}}, TextCase{"CrLf", "1\r\n0\r\n", {"1", "0"}},
        TextCase{"LfOnly", "1\n0\n", {"1", "0"}}, TextCase{"CrOnly", "1\r0\r", {"1", "0"}},
        TextCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        TextCase{"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
        TextCase{"TwoLineEndsAtTheEnd", "a\r\n\r\n", {"a", ""}},
        TextCase{"LoneCrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
        TextCase{"EmptyReservedLines", "1\r\n0\r\n\r\n\r\n\"1\"", {"1", "0", "", "", "\"1\""}},
        TextCase{"BlanksKept", " 1 \r\n\t\"2\"\r\n", {" 1 ", "\t\"2\""}},
        TextCase{"TextEndsAtFirstNul", std::string("1\r\n0\0\r\nlost\r\n", 13), {"1", "0"}},
        TextCase{"NulFirst",
                 std::string("\0"
                             "1\r\n",
                             4),
                 {}},
        TextCase{"ByteOrderMarkIsText",
                 "\xEF\xBB\xBF"
                 "1\r\n",
                 {"\xEF\xBB\xBF"
                  "1"}},
        TextCase{"DoubleByteText", "\xD6\xD0\xCE\xC4\r\n", {"\xD6\xD0\xCE\xC4"}}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return param.param.name; });

struct CutCase {
  const char* name;
  std::string line;
  std::size_t kept;
};

// Shown by name in test listings.
void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class JobLinesCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(JobLinesCutTest, CutsLineToItsFirst4096Bytes) {
  const CutCase& c = GetParam();
  const JobLines lines = JobLines::FromText(c.line + "\r\nnext\r\n");
  ASSERT_EQ(lines.LineCount(), 2);
  EXPECT_EQ(lines.Line(0), c.line.substr(0, c.kept));
  EXPECT_EQ(lines.Line(1), "next");
}

const std::string kChinese = "\xD6\xD0";  // one double-byte character

INSTANTIATE_TEST_SUITE_P(Lengths, JobLinesCutTest,
                         ::testing::Values(CutCase{"Exactly4096", std::string(4096, 'a'), 4096},
                                           CutCase{"Bytes5000", std::string(5000, 'a'), 4096},
                                           // The 4096th byte would be the first half of a
                                           // character: the character is left out whole.
                                           CutCase{"CharacterAcrossTheCut",
                                                   std::string(4095, 'a') + kChinese + "bb", 4095},
                                           CutCase{"CharacterEndsAtTheCut",
                                                   std::string(4094, 'a') + kChinese + "bb", 4096},
                                           CutCase{"AllDoubleByte",
                                                   [] {
                                                     std::string s;
                                                     for (int i = 0; i < 2600; ++i) s += kChinese;
                                                     return s;
                                                   }(),
                                                   4096}),
                         [](const ::testing::TestParamInfo<CutCase>& param) {
                           return param.param.name;
                         });

TEST(JobLinesFile, LineEndsOfEveryFormReadAlike) {
  const JobLines crlf = JobLines::LoadFile(kFixtures / "crlf.job");
  ASSERT_EQ(crlf.LineCount(), 8);
  EXPECT_EQ(crlf.Line(0), "1");
  EXPECT_EQ(crlf.Line(3), "");
  EXPECT_EQ(crlf.Line(4).substr(0, 4), "\"1\",");
  for (const char* name : {"lf-only.job", "cr-only.job", "mixed-ends.job"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AllLines(JobLines::LoadFile(kFixtures / name)), AllLines(crlf));
  }
}

TEST(JobLinesFile, ByteOrderMarkStaysOnLine0) {
  const JobLines lines = JobLines::LoadFile(kFixtures / "byte-order-mark.job");
  EXPECT_EQ(lines.Line(0),
            "\xEF\xBB\xBF"
            "1");
  EXPECT_EQ(lines.LineCount(), 8);
}

TEST(JobLinesFile, TextEndsAtNul) {
  const JobLines lines = JobLines::LoadFile(kFixtures / "nul-after-header.job");
  EXPECT_EQ(lines.LineCount(), 5);
  EXPECT_EQ(lines.Line(4).substr(0, 4), "\"1\",");
  EXPECT_EQ(lines.Line(5), "");
}

TEST(JobLinesFile, LongDataLineSeenAsItsFirstWholeCharacters) {
  const JobLines lines = JobLines::LoadFile(kFixtures / "long-line.job");
  ASSERT_EQ(lines.LineCount(), 6);
  // 4095 bytes: the double-byte character at bytes 4096 and 4097 is left out.
  EXPECT_EQ(lines.Line(4), "\"2\",\"" + std::string(4090, 'A'));
  EXPECT_EQ(lines.Line(5), "\"3\",\"x\"");
}

// A job read once gives its lines' memory back as the reader finishes with
// them: the lines before read empty, every later line is whole.
TEST(JobLinesReadOnce, LinesBeforeTheMarkReadEmptyAndTheRestStayWhole) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 40000; ++i) {  // about 3 MB: the memory goes in 1 MB steps
    expected.push_back("\"3\",\"" + std::to_string(i) + "\",\"" +
                       std::string(60, static_cast<char>('a' + i % 26)) + "\"");
    text += expected.back() + "\r\n";
  }
  JobLines kept = JobLines::FromText(text);
  JobLines once = JobLines::FromText(text);
  once.ReleaseReadLines();
  for (const int mark : {10, 20000, 15000, 39999, 40000}) {
    kept.LinesReadBefore(mark);
    once.LinesReadBefore(mark);
  }
  // A store not told that it is read once keeps everything.
  EXPECT_EQ(AllLines(kept), expected);
  for (int i = 0; i < once.LineCount(); ++i) EXPECT_EQ(once.Line(i), "") << i;

  JobLines partly = JobLines::FromText(text);
  partly.ReleaseReadLines();
  partly.LinesReadBefore(25000);
  partly.LinesReadBefore(3);  // an earlier mark changes nothing
  EXPECT_EQ(partly.Line(24999), "");
  for (int i = 25000; i < 40000; ++i)
    ASSERT_EQ(partly.Line(i), expected[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(partly.LineCount(), 40000);
}

class JobLinesErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("billprint-job-lines-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string MessageOf(const std::string& path) {
    try {
      JobLines::LoadFile(path);
    } catch (const BillprintError& error) {
      return error.what();
    }
    return "no error";
  }

  fs::path dir_;
};

TEST_F(JobLinesErrorTest, MissingFile) {
  const std::string path = (dir_ / "missing.job").string();
  EXPECT_EQ(MessageOf(path), "Cannot open file " + path);
}

TEST_F(JobLinesErrorTest, EmptyPath) { EXPECT_EQ(MessageOf(""), "Cannot open file "); }

TEST_F(JobLinesErrorTest, Folder) {
  EXPECT_EQ(MessageOf(dir_.string()), "Cannot open file " + dir_.string());
}

TEST_F(JobLinesErrorTest, NonAsciiNameShownInGbk) {
  const std::string path = (dir_ / "\xE5\xAF\xB9\xE8\xB4\xA6.job").string();  // 对账 in UTF-8
  const std::string gbk = (dir_ / "\xB6\xD4\xD5\xCB.job").string();
  EXPECT_EQ(MessageOf(path), "Cannot open file " + gbk);
}

TEST_F(JobLinesErrorTest, FileBeyondCapacityIsRefusedUnread) {
  const fs::path path = dir_ / "huge.job";
  { std::ofstream(path) << "1\r\n"; }
  fs::resize_file(path, JobLines::kCapacityBytes + 1);  // sparse: costs no disk
  EXPECT_EQ(MessageOf(path.string()), "Text exceeds memo capacity");
}

}  // namespace
}  // namespace billprint
