// SPDX-License-Identifier: Apache-2.0
#include "common/error_message.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/gbk_codec.h"

namespace billprint {
namespace {

// Runs a table of messages through ErrorBoxText, which adds a full stop when the last character
// sorts after the full stop and otherwise returns the text unchanged. Messages are GBK bytes, so
// the last character may be two bytes long. A separate test decodes the application title.
struct ErrorTextCase {
  const char* name;
  std::string message;
  std::string shown;
};

// Shown by name in test listings.
void PrintTo(const ErrorTextCase& c, std::ostream* out) { *out << c.name; }

class ErrorBoxTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxTextTest, AppendsFullStopWhenLastCharacterSortsAfterIt) {
  EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

// The full stop is 0x2E. A hyphen (0x2D) and a blank (0x20) sort before it and gain nothing, while
// a slash (0x2F) is just above and gives "a/.". An empty message has no last character and stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(ErrorTextCase{"Empty", "", ""},
                      ErrorTextCase{"EndsInLetter", "Cannot open file /tmp/a",
                                    "Cannot open file /tmp/a."},
                      ErrorTextCase{"EndsInFullStop", "Done.", "Done."},
                      ErrorTextCase{"EndsInBlank", "Cannot open file ", "Cannot open file "},
                      ErrorTextCase{"EndsInHyphen", "a-", "a-"},
                      ErrorTextCase{"EndsInSlash", "a/", "a/."},
                      ErrorTextCase{"EndsInDigit", "fields: 41", "fields: 41."},
                      // A double-byte last character sorts after the full stop by its lead
                      // byte, whatever its trail byte is.
                      ErrorTextCase{"EndsInChinese", "\xB4\xED\xCE\xF3", "\xB4\xED\xCE\xF3."},
                      ErrorTextCase{"TrailByteBelowFullStop", "a\x81\x21", "a\x81\x21."},
                      ErrorTextCase{"LoneLeadByteAtEnd", "a\x81", "a\x81."}),
    [](const ::testing::TestParamInfo<ErrorTextCase>& param) { return param.param.name; });

TEST(ApplicationTitle, ReadsZiZhuDaYinThroughTheGbkDecoder) {
  // The constant holds GBK bytes, so it is decoded before being compared with UTF-8 text.
  EXPECT_EQ(GbkToUtf8(kApplicationTitle), "自助打印");
}

}  // namespace
}  // namespace billprint
