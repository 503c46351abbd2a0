// SPDX-License-Identifier: Apache-2.0
// GBK to UTF-8 and back: exact for real text, robust for broken bytes.
#include <gtest/gtest.h>

#include <string>

#include "common/gbk_codec.h"
#include "common/billprint_error.h"

namespace billprint {
namespace {

constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(GbkCodec, RoundTripsStatementText) {
  const std::string texts[] = {"开放式基金 对账单", "基金账号：", "余额表中“未付收益”栏", "12,345.67",
                               "", "乗"};
  for (const std::string& utf8 : texts) {
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(utf8)), utf8);
  }
  EXPECT_EQ(Utf8ToGbk("开放式基金 对账单"), "\xBF\xAA\xB7\xC5\xCA\xBD\xBB\xF9\xBD\xF0 \xB6\xD4\xD5\xCB\xB5\xA5");
  EXPECT_EQ(Utf8ToGbk("乗"), "\x81\x5C");  // a trail byte that is the ASCII backslash
}

struct DecodeCase {
  const char* what;
  std::string gbk;
  std::string utf8;
};

TEST(GbkCodec, DecodesBrokenBytesAsReplacementCharacters) {
  const DecodeCase cases[] = {
      {"lead byte at the end", "AB\xBB", std::string("AB") + kFffd},
      {"lead byte alone at the end after a character", "\xBB\xF9\xBB",
       std::string("基") + kFffd},
      {"0xFF is never GBK", "a\xFFz", std::string("a") + kFffd + "z"},
      {"lead byte with a control byte after it", "\xBB\x0A" "b",
       std::string(kFffd) + "\nb"},
      {"lead byte with 0x7F after it", "\xBB\x7F", std::string(kFffd) + "\x7F"},
      {"euro sign of code page 936", "\x80", "€"},
      {"only a lead byte", "\x81", kFffd},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.what;
  }
}

TEST(GbkCodec, AppendKeepsWhatIsThere) {
  std::string out = "x=";
  AppendGbkToUtf8("\xBB\xF9\xBD\xF0", out);
  AppendGbkToUtf8("!", out);
  EXPECT_EQ(out, "x=基金!");
}

TEST(GbkCodec, EncodingTextWithoutAGbkFormThrows) {
  EXPECT_THROW(Utf8ToGbk("emoji \xF0\x9F\x98\x80"), BillprintError);
  EXPECT_THROW(Utf8ToGbk("broken \xE5\x9F"), BillprintError);
}

}  // namespace
}  // namespace billprint
