// SPDX-License-Identifier: Apache-2.0
// JSON string literals: escapes, UTF-8 kept, bytes that are not UTF-8 replaced.
#include <gtest/gtest.h>

#include <string>

#include "common/json_string.h"

namespace billprint {
namespace {

std::string Json(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

TEST(JsonString, EscapesQuotesBackslashesAndControlBytes) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"line\r\nnext\ttab", R"("line\r\nnext\ttab")"},
      {std::string("nul\0end", 7), R"("nul\u0000end")"},
      {"\x1f\x7f", "\"\\u001f\x7f\""},
      {"开放式基金 对账单", "\"开放式基金 对账单\""},
      {"\xB6\xD4\xD5\xCB.job", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.job\""},  // GBK name
      {"cut \xE5\xBC", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},  // a sequence cut short
  };
  for (const auto& c : cases) EXPECT_EQ(Json(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace billprint
