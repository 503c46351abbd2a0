// SPDX-License-Identifier: Apache-2.0
#include "job/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace billprint {
namespace {

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  std::string path;
  std::string delimiter;
  std::string quote;
};

// Shown by name in test listings.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsPathDelimiterAndQuote) {
  const CommandLineCase& c = GetParam();
  const JobArguments job = ReadCommandLine(c.args);
  EXPECT_EQ(job.path, c.path);
  EXPECT_EQ(job.rawPath, c.args.empty() ? std::string() : c.args[0]);
  EXPECT_EQ(job.delimiter, c.delimiter);
  EXPECT_EQ(job.quote, c.quote);
}

// Argument 2 carries the delimiter at byte 16, argument 3 the quote at byte 15.
const std::string k15 = "ABCDEFGHIJKLMNO";  // 15 bytes
const std::string k14 = "ABCDEFGHIJKLMN";   // 14 bytes

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArguments", {}, "", ",", "\""},
        CommandLineCase{"OnlyThePath", {"/tmp/job.txt"}, "/tmp/job.txt", ",", "\""},
        CommandLineCase{"BlanksAroundThePath", {" \t/tmp/a b.txt \r\n"}, "/tmp/a b.txt", ",", "\""},
        CommandLineCase{"BlankPath", {"   "}, "", ",", "\""},
        CommandLineCase{"DelimiterArgumentOf15Bytes", {"p", k15}, "p", ",", "\""},
        CommandLineCase{"DelimiterArgumentEmpty", {"p", ""}, "p", ",", "\""},
        CommandLineCase{"BlankAtByte16", {"p", k15 + " |"}, "p", ",", "\""},
        CommandLineCase{"ControlByteAtByte16", {"p", k15 + "\t"}, "p", ",", "\""},
        CommandLineCase{"PipeAtByte16", {"p", k15 + "|"}, "p", "|", "\""},
        CommandLineCase{"BytesAfter16Ignored", {"p", k15 + "|;"}, "p", "|", "\""},
        CommandLineCase{
            "Bytes1To15IgnoredWhateverTheyHold", {"p", ",,,,,,,,,,,,,,,;"}, "p", ";", "\""},
        CommandLineCase{"DoubleByteBeforeByte16",
                        {"p", "\xD6\xD0\xCE\xC4" + k15.substr(4) + "#"},
                        "p",
                        "#",
                        "\""},
        CommandLineCase{"QuoteArgumentOf14Bytes", {"p", "", k14}, "p", ",", "\""},
        CommandLineCase{"AtSelectsTheDoubleQuote", {"p", "", k14 + "@"}, "p", ",", "\""},
        CommandLineCase{"Apostrophe", {"p", "", k14 + "'"}, "p", ",", "'"},
        CommandLineCase{"BytesAfter15Ignored", {"p", "", k14 + "'@x"}, "p", ",", "'"},
        CommandLineCase{"BlankAtByte15", {"p", "", k14 + " '"}, "p", ",", "\""},
        CommandLineCase{"BothSet", {"p", k15 + "|", k14 + "#"}, "p", "|", "#"},
        CommandLineCase{"FurtherArgumentsIgnored",
                        {"p", k15 + "|", k14 + "#", k15 + ";", "-platform"},
                        "p",
                        "|",
                        "#"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& param) { return param.param.name; });

}  // namespace
}  // namespace billprint
