// SPDX-License-Identifier: Apache-2.0
#include "statement/statement_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/billprint_error.h"
#include "tests/statement/gbk_test_text.h"
#include "tests/statement/statement_fixture.h"

namespace billprint {
namespace {

using testing::Gbk;
using testing::Job;
using testing::MailingBlock;
using testing::NumberedRecord;
using testing::Record;
using testing::SplitHeader;
using testing::SplitResult;
using testing::Statement;

// Exercises the header stage of StatementData: finding the header line in the job, then splitting
// it and sending each value to a mailing label, to the mapping callback or to the last-field rule.
// The search leaves its result in FHeaderLineIndex, and the split works on the line at that index,
// so the search has to come first. SplitHeader returns the mapped fields and the last value, while
// the label captions are read from the block.
TEST(FindHeaderRecord, FirstHeaderRecordWinsAndIndexIsKept) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int startIndex;
    int expected;
  };
  const Case cases[] = {
      {"two header records: the first wins",
       Job({Record({"2", "a"}), Record({"1", "first"}), Record({"1", "second"})}), 0, 5},
      {"no header record: job line 0 stays", Job({Record({"2", "a"}), Record({"3", "b"})}), 0, 0},
      {"no header record: an earlier index is kept", Job({Record({"3", "b"})}), 4, 4},
      {"lines shorter than two bytes never match", Job({"'", "", "x1"}), 0, 6},
      {"fewer than five lines", {"1", "0"}, 0, 0},
      {"lines 0 to 3 are never searched", {"'1'", "'1'", "'1'", "'1'"}, 2, 2},
  };
  for (const Case& c : cases) {
    Statement s(c.lines);
    // The index is set beforehand because a search without a match must leave it as it was, as the
    // case starting at 4 shows.
    s.data.FHeaderLineIndex = c.startIndex;
    s.data.FindHeaderRecord();
    EXPECT_EQ(s.data.FHeaderLineIndex, c.expected) << c.what;
    s.data.FindHeaderRecord();  // a second run finds the same line
    EXPECT_EQ(s.data.FHeaderLineIndex, c.expected) << c.what;
  }
}

TEST(StatementData, ALastDataLinePastTheJobReadsOnlyTheJob) {
  Statement s(Job({Record({"2", "h"}), Record({"1", "header"}), Record({"3", "t"})}));
  // The largest 32-bit value also catches a loop that counts up to the last data line and
  // overflows; the search and the load must both stop at the job's last line, 6.
  s.data.FLastDataLine = std::numeric_limits<std::int32_t>::max();
  s.data.FindHeaderRecord();
  EXPECT_EQ(s.data.FHeaderLineIndex, 5);
  s.data.CreateRecordTables();
  s.data.LoadRecordTables();
  EXPECT_EQ(s.data.FHoldingsTable->RecordCount(), 1u);
  EXPECT_EQ(s.data.FTradesTable->RecordCount(), 1u);
  // With no header record the search ends at the job's end too.
  s.data.FFirstDataLine = 6;
  s.data.FHeaderLineIndex = 0;
  s.data.FindHeaderRecord();
  EXPECT_EQ(s.data.FHeaderLineIndex, 0);
}

TEST(StatementData, JobLinesAreCutAt4096BytesNeverInsideACharacter) {
  const std::string han = Gbk("长");
  // The two-byte character would fill bytes 4096 and 4097, so it crosses the cut and is dropped
  // whole, leaving 4095 bytes.
  Statement s({std::string(4095, 'x') + han + "tail", "short"});
  EXPECT_EQ(s.data.JobLine(0), std::string(4095, 'x'));
  EXPECT_EQ(s.data.JobLine(1), "short");
  // An index outside the job, or a StatementData without job lines, gives an empty line instead of
  // an error.
  EXPECT_EQ(s.data.JobLine(2), "");
  EXPECT_EQ(s.data.JobLine(-1), "");
  StatementData noJob;
  EXPECT_EQ(noJob.JobLine(0), "");
}

TEST(SplitHeaderRecord, FieldsFourToSixFillTheMailingBlockOthersGoToTheMapping) {
  const std::string name = Gbk("黄琳");
  const std::string address = Gbk("浙江省杭州市余杭区人民西路220号");
  Statement s(Job({Record({"2", "holding"}),
                   Record({"1", "98", "2024Q4", name, address, "310131", Gbk("投资者"), "x",
                           "y", "824628194821"})}));
  MailingBlock block;
  const SplitResult r = SplitHeader(s.data, block);
  EXPECT_EQ(s.data.FHeaderLineIndex, 5);
  EXPECT_EQ(block.name1.caption, name);
  EXPECT_EQ(block.name2.caption, "");
  EXPECT_EQ(block.address1.caption, address);
  EXPECT_EQ(block.address2.caption, "");
  EXPECT_EQ(block.zip.caption, "310131");
  // The address fits on one line, so the name labels close up beneath address1: 40 + 14 + 1 = 55,
  // then 55 + 16 + 1 = 72.
  EXPECT_EQ(block.name1.Top(), 55);
  EXPECT_EQ(block.name2.Top(), 72);
  EXPECT_EQ(r.mapped, (std::map<int, std::string>{{1, "1"}, {2, "98"}, {3, "2024Q4"},
                                                  {7, Gbk("投资者")}, {8, "x"}, {9, "y"}}));
  EXPECT_EQ(r.last, "824628194821");
}

TEST(SplitHeaderRecord, TheLaunchersSurfaceIsUsedWhenGiven) {
  Statement s(Job({Record({"1", "2", "3", "N", "A", "Z"})}));
  WrappingSurface launcherSurface;
  s.data.FMemoText = &launcherSurface;
  MailingBlock block;
  SplitHeader(s.data, block);
  EXPECT_EQ(&s.data.MemoText(), &launcherSurface);
  // Name and address are wrapped on the same surface in turn, and a single line shows that the
  // address replaced the name.
  EXPECT_EQ(launcherSurface.LineCount(), 1);
  EXPECT_EQ(launcherSurface.Line(0), "A");  // the address was added last
}

TEST(SplitHeaderRecord, ShortHeaderLeavesLaterLabelsAlone) {
  // Only fields 1 to 3 and a last field (4, which is not numbered).
  Statement s(Job({Record({"1", "2", "3", "name?"})}));
  MailingBlock block;
  const SplitResult r = SplitHeader(s.data, block);
  EXPECT_EQ(block.name1.caption, "design");
  EXPECT_EQ(block.address1.caption, "design");
  EXPECT_EQ(block.zip.caption, "design");
  // Without a field 5 the address rule does not run, so name1 stays at its design position of 83.
  EXPECT_EQ(block.name1.Top(), 83);
  EXPECT_EQ(r.mapped.size(), 3u);
  EXPECT_EQ(r.last, "name?");
}

TEST(SplitHeaderRecord, JobWithoutHeaderRecordSplitsJobLineZero) {
  Statement s({"1 ", "0", "", "", Record({"2", "a"})});
  MailingBlock block;
  const SplitResult r = SplitHeader(s.data, block);
  EXPECT_EQ(s.data.FHeaderLineIndex, 0);
  EXPECT_TRUE(r.mapped.empty());
  EXPECT_EQ(r.last, "1");  // the kind line without its final byte, trimmed
  EXPECT_EQ(block.name1.caption, "design");

  // A fund layout has no last-field rule: nothing reaches any label.
  MailingBlock fundBlock;
  const SplitResult fund = SplitHeader(s.data, fundBlock, false);
  EXPECT_FALSE(fund.last.has_value());
  EXPECT_TRUE(fund.mapped.empty());
}

TEST(SplitHeaderRecord, FieldThirtyEightThenTheLastFieldValue) {
  Statement s(Job({NumberedRecord("1", 40)}));
  MailingBlock block;
  const SplitResult r = SplitHeader(s.data, block);
  EXPECT_EQ(r.mapped.at(38), "v38");
  EXPECT_EQ(r.mapped.at(39), "v39");
  // The fortieth value has no delimiter after it, so it reaches only the last-field rule and 39 is
  // the highest number mapped.
  EXPECT_EQ(r.mapped.count(40), 0u);
  EXPECT_EQ(r.last, "v40");
  EXPECT_EQ(block.name1.caption, "v4");
  EXPECT_EQ(block.address1.caption, "v5");
  EXPECT_EQ(block.zip.caption, "v6");
}

}  // namespace
}  // namespace billprint
