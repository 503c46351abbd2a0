// SPDX-License-Identifier: Apache-2.0
#include "statement/mailing_block.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/statement/fake_label.h"
#include "tests/statement/gbk_test_text.h"
#include "tests/statement/statement_fixture.h"

namespace billprint {
namespace {

using testing::FakeLabel;
using testing::Gbk;
using testing::Repeat;

// The mailing block as a layout places it: three address lines 14 px high,
// the name labels below the third.
using Block = testing::MailingBlock;

// Checks how recipient data reaches the mailing labels. Address and name are wrapped on a
// WrappingSurface and the resulting lines are copied to their labels, while the postcode is copied
// as it is. Filling the address also moves the name labels up or down to follow the last address
// line in use; filling the name moves nothing. Block supplies the labels at their design
// positions, and Labels() hands them to the functions under test.
TEST(FillRecipientAddress, LinesAndNameLabelsStackedUnderTheLastAddressLine) {
  const std::string han = Gbk("路");
  struct Case {
    const char* what;
    std::string address;
    std::string line1, line2, line3;
    int name1Top;  // bottom of the last address label in use + 1
  };
  // A full line holds 19 of these characters, so 25 wrap into 19 and 6. The second address label
  // is then the last in use and name1 lands at 54 + 14 + 1 = 69.
  const Case cases[] = {
      {"empty address: one empty line", "", "", "", "", 40 + 14 + 1},
      {"one line", Repeat(han, 5), Repeat(han, 5), "", "", 40 + 14 + 1},
      {"two lines", Repeat(han, 25), Repeat(han, 19), Repeat(han, 6), "", 54 + 14 + 1},
      {"three lines", Repeat(han, 50), Repeat(han, 19), Repeat(han, 19), Repeat(han, 12),
       68 + 14 + 1},
      {"four lines: the fourth is dropped", Repeat(han, 70), Repeat(han, 19), Repeat(han, 19),
       Repeat(han, 19), 68 + 14 + 1},
  };
  for (const Case& c : cases) {
    Block block;
    // The old caption must be cleared when the address needs only one line.
    block.address2.SetCaption("old");
    WrappingSurface surface;
    FillRecipientAddress(c.address, surface, block.Labels());
    EXPECT_EQ(block.address1.caption, c.line1) << c.what;
    EXPECT_EQ(block.address2.caption, c.line2) << c.what;
    EXPECT_EQ(block.address3.caption, c.line3) << c.what;
    EXPECT_EQ(block.name1.Top(), c.name1Top) << c.what;
    // name2 follows name1 at a fixed distance, 16 px for the label and 1 px between them.
    EXPECT_EQ(block.name2.Top(), c.name1Top + 16 + 1) << c.what;
    // The address labels never move.
    EXPECT_EQ(block.address1.Top(), 40);
    EXPECT_EQ(block.address3.Top(), 68);
  }
}

TEST(FillRecipientAddress, EverySpaceIsRemovedBeforeWrapping) {
  const std::string city = Gbk("上海市");
  const std::string road = Gbk("浦东新区世纪大道");
  Block block;
  WrappingSurface surface;
  FillRecipientAddress("  " + city + "   " + road + " 100 " + Gbk("号") + "  ", surface,
                       block.Labels());
  EXPECT_EQ(block.address1.caption, city + road + "100" + Gbk("号"));
  EXPECT_EQ(block.address2.caption, "");
  EXPECT_EQ(block.name1.Top(), 55);
  // Other blanks (a tab) are not spaces and stay.
  FillRecipientAddress("a\tb", surface, block.Labels());
  EXPECT_EQ(block.address1.caption, "a\tb");
}

TEST(FillRecipientAddress, SpacesThatWouldHaveMadeASecondLine) {
  // 18 characters fit on one line; with spaces between them they would not.
  const std::string han = Gbk("街");
  std::string spaced;
  // With the spaces this is 72 bytes, against 38 in a full line of 19 characters; without them it
  // is 36 and fits. The result therefore depends on the spaces going before the wrap, not after
  // it.
  for (int i = 0; i < 18; ++i) spaced += han + "  ";
  Block block;
  WrappingSurface surface;
  FillRecipientAddress(spaced, surface, block.Labels());
  EXPECT_EQ(block.address1.caption, Repeat(han, 18));
  EXPECT_EQ(block.address2.caption, "");
}

TEST(FillRecipientName, OneTwoAndThreeLines) {
  const std::string han = Gbk("王");
  struct Case {
    const char* what;
    std::string name;
    std::string line1, line2;
  };
  const Case cases[] = {
      {"one line, spaces kept", Gbk("王 小明"), Gbk("王 小明"), ""},
      {"empty name", "", "", ""},
      {"two lines", Repeat(han, 30), Repeat(han, 19), Repeat(han, 11)},
      {"three lines show the first two", Repeat(han, 45), Repeat(han, 19), Repeat(han, 19)},
  };
  for (const Case& c : cases) {
    Block block;
    // A one-line or empty name must overwrite this caption with an empty one.
    block.name2.SetCaption("design caption");
    WrappingSurface surface;
    FillRecipientName(c.name, surface, block.Labels());
    EXPECT_EQ(block.name1.caption, c.line1) << c.what;
    EXPECT_EQ(block.name2.caption, c.line2) << c.what;
    // The name rule moves nothing.
    EXPECT_EQ(block.name1.Top(), 83);
    EXPECT_EQ(block.name2.Top(), 100);
  }
}

TEST(FillPostcode, CaptionIsTheValueUnwrapped) {
  Block block;
  // The postcode rule takes no surface, so the value cannot be wrapped.
  FillPostcode("200120", block.Labels());
  EXPECT_EQ(block.zip.caption, "200120");
}

TEST(MailingBlock, MissingLabelsAreSkipped) {
  WrappingSurface surface;
  MailingBlockLabels none;
  FillRecipientName("x", surface, none);
  FillRecipientAddress("y", surface, none);
  FillPostcode("z", none);
  // The surface still holds the address, so the text is wrapped even when there is no label to
  // receive it.
  EXPECT_EQ(surface.Line(0), "y");
}

}  // namespace
}  // namespace billprint
