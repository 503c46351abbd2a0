// SPDX-License-Identifier: Apache-2.0
#include "statement/header_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/statement/gbk_test_text.h"

namespace billprint {
namespace {

using testing::Gbk;

// Checks how SplitHeaderFields cuts a header line into numbered fields and one last field, which
// arrives through a callback of its own. SplitLine runs it and records both callbacks in a Split,
// so a test can compare the whole outcome at once. An unset last means the last-field callback
// never ran, which is a different result from an empty last value.
struct Split {
  std::vector<std::pair<int, std::string>> fields;
  std::optional<std::string> last;
};

Split SplitLine(std::string_view line, std::string_view delimiter = ",",
                std::string_view quote = "'") {
  Split result;
  SplitHeaderFields(
      line, delimiter, quote,
      [&](int number, std::string_view value) { result.fields.emplace_back(number, value); },
      [&](std::string_view value) { result.last = std::string(value); });
  return result;
}

using Fields = std::vector<std::pair<int, std::string>>;

TEST(SplitHeaderFields, WorkedExample) {
  // Three values end at a delimiter and are numbered 1 to 3; C has none after it, so it goes to
  // the last-field callback without a number.
  const Split s = SplitLine("'1','A01','B 2','C'");
  EXPECT_EQ(s.fields, (Fields{{1, "1"}, {2, "A01"}, {3, "B 2"}}));
  EXPECT_EQ(s.last, "C");
}

// The pattern is the delimiter followed by the quote, so the comma in 1,000 does not split. The
// last value loses its final byte, normally the closing quote: "abc def" gives "abc de".
TEST(SplitHeaderFields, EdgeCases) {
  struct Case {
    const char* what;
    std::string line;
    std::string quote;
    Fields fields;
    std::optional<std::string> last;
  };
  const Case cases[] = {
      {"delimiter inside a value stays", "'1','1,000','x'", "'", {{1, "1"}, {2, "1,000"}}, "x"},
      {"quote bytes inside a value are removed", "'1','O'Brien''s','x'", "'",
       {{1, "1"}, {2, "OBriens"}}, "x"},
      {"a letter as quote is removed in either case", "q1q,qaQbqcq,qxq", "q",
       {{1, "1"}, {2, "abc"}}, "x"},
      {"blanks after the last quote do not reach the last field", "'1','A','C'   \t", "'",
       {{1, "1"}, {2, "A"}}, "C"},
      {"blanks around values are trimmed", "'1',' A ','  C  '", "'", {{1, "1"}, {2, "A"}}, "C"},
      {"empty values", "'1','','',''", "'", {{1, "1"}, {2, ""}, {3, ""}}, ""},
      {"no pattern: only a last-field value", "1", "'", {}, ""},
      {"no pattern, longer line", "abc def", "'", {}, "abc de"},
      {"empty line yields nothing", "", "'", {}, std::nullopt},
      {"a line ending in the pattern has no last field", "'1','", "'", {{1, "1"}}, std::nullopt},
      {"last-field value keeps inner quotes", "'1','a'b'", "'", {{1, "1"}}, "a'b"},
  };
  for (const Case& c : cases) {
    const Split s = SplitLine(c.line, ",", c.quote);
    EXPECT_EQ(s.fields, c.fields) << c.what;
    EXPECT_EQ(s.last, c.last) << c.what;
  }
}

TEST(SplitHeaderFields, GbkValuesAndTrailBytesThatLookLikeThePattern) {
  // With delimiter '|' and quote '@', a double-byte character ending in '|'
  // followed by '@' must not split the value.
  const std::string tricky = "\x81\x7C";  // trail byte '|'
  const std::string name = Gbk("张三");
  // The trail byte 0x7C followed by '@' has the same bytes as the pattern "|@", but only the two
  // real delimiters may split.
  const std::string line = "@1@|@" + name + tricky + "@x@|@" + name + "@";
  const Split s = SplitLine(line, "|", "@");
  EXPECT_EQ(s.fields, (Fields{{1, "1"}, {2, name + tricky + "x"}}));
  EXPECT_EQ(s.last, name);
}

TEST(SplitHeaderFields, QuoteRemovalKeepsDoubleByteCharacters) {
  // "\xB0\x40" ends in '@': removing the quote '@' must not tear it apart.
  const std::string character = "\xB0\x40";
  const Split s = SplitLine("@1@,@" + character + "@@,@z@", ",", "@");
  EXPECT_EQ(s.fields, (Fields{{1, "1"}, {2, character}}));
}

// With a null last-field callback the value b is dropped; it is not numbered as field 3 instead.
TEST(SplitHeaderFields, WithoutLastFieldRule) {
  Fields fields;
  SplitHeaderFields(
      "'1','a','b'", ",", "'",
      [&](int number, std::string_view value) { fields.emplace_back(number, value); }, nullptr);
  EXPECT_EQ(fields, (Fields{{1, "1"}, {2, "a"}}));
}

}  // namespace
}  // namespace billprint
