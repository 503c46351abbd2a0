// SPDX-License-Identifier: Apache-2.0
// GBK to UTF-8 and back: exact for real text, robust for broken bytes.
#include <gtest/gtest.h>

#include <string>

#include "common/gbk_bytes.h"
#include "common/gbk_codec.h"
#include "common/billprint_error.h"

namespace billprint {
namespace {

// Checks conversion between GBK and UTF-8, mostly through tables of byte strings with their
// expected results. The two directions treat bad input differently: decoding puts U+FFFD, whose
// UTF-8 bytes are held here, in place of a broken byte and goes on, while encoding throws
// BillprintError. Further tables cover the length of a character in bytes and the variant used for
// drawn text.
constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(GbkCodec, RoundTripsStatementText) {
  const std::string texts[] = {"开放式基金 对账单", "基金账号：", "余额表中“未付收益”栏", "12,345.67",
                               "", "乗"};
  for (const std::string& utf8 : texts) {
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(utf8)), utf8);
  }
  // Fixed bytes are needed as well, since a round trip would also pass if both directions shared
  // the same mistake.
  EXPECT_EQ(Utf8ToGbk("开放式基金 对账单"), "\xBF\xAA\xB7\xC5\xCA\xBD\xBB\xF9\xBD\xF0 \xB6\xD4\xD5\xCB\xB5\xA5");
  EXPECT_EQ(Utf8ToGbk("乗"), "\x81\x5C");  // a trail byte that is the ASCII backslash
}

struct DecodeCase {
  const char* what;
  std::string gbk;
  std::string utf8;
};

TEST(GbkCodec, DecodesBrokenBytesAsReplacementCharacters) {
  // Just the broken lead byte is replaced and the byte after it is read afresh: BB 0A 62 gives
  // U+FFFD, a line feed and "b". The literal is split before that b because a hex escape would
  // otherwise take it in as a digit.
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

TEST(GbkCodec, EncodingTextThatIsNotUtf8Throws) {
  // 0xE5 opens a three-byte sequence, but one continuation byte follows.
  EXPECT_THROW(Utf8ToGbk("broken \xE5\x9F"), BillprintError);
  EXPECT_THROW(Utf8ToGbk("\xC0\xAF"), BillprintError);  // an overlong slash
}

// Characters GBK lacks travel as GB18030's four-byte sequences; what GBK has
// keeps its code page 936 bytes.
TEST(GbkCodec, RoundTripsGb18030FourByteCharacters) {
  // clang-format off
  const DecodeCase cases[] = {
      {"rare name (Extension E)", "\x99\x31\xD2\x39", "𬌗"},
      {"Extension B", "\x95\x32\x82\x36", "𠀀"},
      {"first of the four-byte space", "\x81\x30\x81\x30", "\xC2\x80"},
      {"last BMP sequence", "\x84\x31\xA4\x39", "\xEF\xBF\xBF"},
      {"last supplementary sequence", "\xE3\x32\x9A\x35", "\xF4\x8F\xBF\xBF"},
      {"beside GBK text", "\xCF\xC4\x99\x31\xD2\x39" "A", "夏𬌗A"},
  };
  // clang-format on
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.what;
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.what;
  }
  // Four-byte codes count upwards from 90 30 81 30, which is U+10000: 4*12600 + 9*1260 + 123*10 +
  // 6 = 62976, and adding 65536 gives 128512, or U+1F600.
  EXPECT_EQ(Utf8ToGbk("emoji \xF0\x9F\x98\x80"), "emoji \x94\x39\xFC\x36");
  EXPECT_EQ(Utf8ToGbk("夏€"), "\xCF\xC4\x80");  // code page 936's own euro sign
}

struct LengthCase {
  const char* what;
  std::string text;
  std::size_t length;  // of the character at byte 0
};

TEST(GbkBytes, CharacterLengthsFollowGbkAndGb18030) {
  // clang-format off
  const LengthCase cases[] = {
      {"ASCII", "A", 1},
      {"double-byte", "\xCF\xC4", 2},
      {"lead byte at the end", "\xCF", 1},
      {"lead byte and a digit", "\x81\x35", 2},
      {"lead byte, digit, lead byte: no fourth byte", "\x81\x35\xF4", 2},
      {"four-byte sequence", "\x81\x35\xF4\x37", 4},
      {"Extension E", "\x99\x31\xD2\x39", 4},
      {"past the BMP's last sequence", "\x84\x31\xA5\x30", 2},
      {"between the BMP and supplementary spaces", "\x85\x30\x81\x30", 2},
      {"past U+10FFFF", "\xE3\x32\x9A\x36", 2},
      {"fourth byte not a digit", "\x81\x35\xF4\x41", 2},
      {"third byte not a lead byte", "\x81\x35\x41\x37", 2},
  };
  // clang-format on
  for (const LengthCase& c : cases) {
    // Four bytes count as one character only if they are well formed and inside the mapped ranges:
    // E3 32 9A 35 is U+10FFFF, so the next code, ending in 36, falls back to 2. A lead byte with
    // nothing after it has length 1, which keeps the length within the text.
    EXPECT_EQ(GbkCharLength(c.text, 0), c.length) << c.what;
  }
}

// What every device draws: one rule, character by character; a control byte
// is a space.
TEST(GbkCodec, DrawnTextFollowsOneRuleForOddBytes) {
  // clang-format off
  const DecodeCase cases[] = {
      {"lead byte before a digit", "\x81\x35", std::string(kFffd) + "5"},
      {"lead byte at the end of a value", "AB\x81", std::string("AB") + kFffd},
      {"TAB", "A\tB", "A B"},
      {"DEL", "A\x7F" "B", "A B"},
      {"other control bytes", "\x01\x1B\x1F", "   "},
      {"lead byte before a TAB", "\x81\t", std::string(kFffd) + " "},
      {"a pair code page 936 lacks, second byte a lead byte", "\xA2\xA0\xCF\xC4",
       std::string(kFffd) + kFffd + "夏"},
      {"four-byte sequence", "\x99\x31\xD2\x39", "𬌗"},
  };
  // clang-format on
  for (const DecodeCase& c : cases) {
    // Declared inside the loop because the function appends; a shared string would carry one
    // case's text into the next.
    std::string drawn;
    AppendDrawnGbkToUtf8(c.gbk, drawn);
    // Unlike GbkToUtf8, which keeps a line feed or 0x7F, this turns control bytes into spaces. In
    // A2 A0 CF C4 the unmapped pair costs one U+FFFD per byte, and reading is back in step for CF
    // C4.
    EXPECT_EQ(drawn, c.utf8) << c.what;
  }
}

}  // namespace
}  // namespace billprint
