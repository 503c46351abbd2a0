// SPDX-License-Identifier: Apache-2.0
// The fund transaction statement laid out from real GBK job files: texts and
// positions of its bands, the grids, and the page flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "tests/layouts/layout_test_support.h"

namespace billprint {
namespace {

using testing::LayoutRun;

// Renders a statement from a job and compares the drawn items with fields read back from that same
// job, so a fixture's own data supplies many of the expected texts. Each test builds a LayoutRun,
// which lays the report out on construction, and then looks items up by page and component name.
// Positions are written as design pixels and converted with PxToTenths. Counts are asserted before
// lists are indexed, because a failed ASSERT ends the test while a failed EXPECT goes on.
constexpr int kTitleTop = 0;
// The holdings caption row is expected to start exactly here, so a change in the title band's
// height moves every holdings position checked below.
const int kTitleHeight = PxToTenths(464);
// Measured up from the sheet's lower edge, not down from the last band, so the footer's place does
// not depend on how many rows print.
const int kFooterTop = 2970 - PxToTenths(39);

TEST(FundTransactionLayout, TitleBandShowsMailingAndAccountBlocks) {
  LayoutRun run("one-page.job");
  ASSERT_EQ(run.PageCount(), 1);

  const DrawItem& zip = run.Item(1, "LabZipCode");
  EXPECT_EQ(zip.band, "QRBand2");
  EXPECT_EQ(zip.x, 238);
  EXPECT_EQ(zip.y, kTitleTop + 206);
  EXPECT_EQ(zip.h, 37);
  EXPECT_EQ(run.Text(1, "LabZipCode"), run.HeaderField(6));

  EXPECT_EQ(run.Text(1, "labfundacco1"), "基金账号：" + run.HeaderField(10));
  EXPECT_EQ(run.Text(1, "LabFundAcco"), "基金账号：" + run.HeaderField(10));
  EXPECT_EQ(run.Text(1, "labinvestor1"), "投资者名称：" + run.HeaderField(7));
  EXPECT_EQ(run.Text(1, "labenddate"), "截止日期：" + run.HeaderField(31));
  // This date comes from the fixed 20261215 that LayoutRun passes in, not from the job or the
  // clock.
  EXPECT_EQ(run.Text(1, "qrlblPrintDate"), "打印日期：2026-12-15");
  EXPECT_EQ(run.Text(1, "qrlblcntshares"), "余额表");

  const DrawItem& heading = run.Item(1, "qrlblcntshares");
  EXPECT_EQ(heading.align, Align::Center);
  EXPECT_TRUE(heading.bold);
  EXPECT_EQ(heading.size, 11);
  EXPECT_EQ(heading.w, PxToTenths(793));

  // Auto-size labels keep their left edge and take the width of their text.
  const DrawItem& account = run.Item(1, "labfundacco1");
  EXPECT_EQ(account.x, PxToTenths(422));
  EXPECT_EQ(account.y, PxToTenths(286));
  // "基金账号：" and 12 digits: 5 x 14 + 12 x 7 + 1 px at 10 pt.
  ASSERT_EQ(run.HeaderField(10).size(), 12u);
  // 70 + 84 + 1 = 155. The sum holds only for a 12-digit account, hence the length assertion
  // before it.
  EXPECT_EQ(account.w, PxToTenths(155));
}

TEST(FundTransactionLayout, TransactionHeadingShowsThePeriod) {
  LayoutRun run("one-page.job");
  EXPECT_EQ(run.Text(1, "labdatadate"), "时间段：");
  EXPECT_EQ(run.Text(1, "labbegin"), run.HeaderField(30));
  EXPECT_EQ(run.Text(1, "labend"), "至 " + run.HeaderField(31));
  EXPECT_EQ(run.Text(1, "qrlblcntconfirm"), "交易清单");
}

// A count above 3 stands for an address that does not fit its three labels. It must be at least 1,
// since the name position is looked up from the last printed line.
struct AddressCase {
  const char* fixture;
  int lines;  // display lines the address takes (at most 3 print)
};

class MailingBlock : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MailingBlock, NameLabelsStandUnderTheLastAddressLine) {
  const AddressCase& c = GetParam();
  LayoutRun run(c.fixture);
  const char* addressLabels[] = {"LabAddress1", "LabAddress2", "LabAddress3"};
  const int addressTops[] = {92, 106, 121};
  // Four lines clamp to 3, so that case expects all three labels filled and the remainder dropped.
  const int printed = std::min(c.lines, 3);
  std::string joined;
  for (int i = 0; i < 3; ++i) {
    if (i < printed) {
      EXPECT_FALSE(run.Text(1, addressLabels[i]).empty()) << addressLabels[i];
      joined += run.Text(1, addressLabels[i]);
    } else {
      EXPECT_EQ(run.Text(1, addressLabels[i]), "") << addressLabels[i];
    }
  }
  // Every space is gone; what prints is the start of the address.
  std::string address = run.HeaderField(5);
  // The job's address is stripped the same way before comparing. A space byte never occurs inside
  // a multi-byte UTF-8 character, so removing bytes leaves the Chinese text whole.
  address.erase(std::remove(address.begin(), address.end(), ' '), address.end());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(address.rfind(joined, 0), 0u);
  // With four lines the labels hold just part of the address, so equality is required only when
  // everything fits.
  if (c.lines <= 3) {
    EXPECT_EQ(joined, address);
  }

  // A line is 14 px high with a 1 px gap: one line gives 92 + 15 = 107, two give 106 + 15 = 121,
  // three or four give 121 + 15 = 136.
  const int nameTop = addressTops[printed - 1] + 14 + 1;
  EXPECT_EQ(run.Item(1, "LabSJRName1").y, PxToTenths(nameTop));
  EXPECT_EQ(run.ComponentTopPx("LabSJRName1"), nameTop);
  // Read from the component instead of a drawn item, so the check does not depend on the second
  // label having anything to draw.
  EXPECT_EQ(run.ComponentTopPx("LabSJRName2"), nameTop + 14 + 1);
}

INSTANTIATE_TEST_SUITE_P(Addresses, MailingBlock,
                         ::testing::Values(AddressCase{"address-1-line.job", 1},
                                           AddressCase{"address-2-lines.job", 2},
                                           AddressCase{"address-3-lines.job", 3},
                                           AddressCase{"address-4-lines.job", 4}));

TEST(FundTransactionLayout, LongNameFillsBothNameLabels) {
  LayoutRun run("address-3-lines.job");  // its recipient's name needs two lines
  const std::string name1 = run.Text(1, "LabSJRName1");
  const std::string name2 = run.Text(1, "LabSJRName2");
  EXPECT_FALSE(name2.empty());
  // Joining without a separator shows that the break between the labels neither loses nor adds a
  // character.
  EXPECT_EQ(name1 + name2, run.HeaderField(4));
}

TEST(FundTransactionLayout, HoldingsGridShowsItsColumns) {
  LayoutRun run("one-page.job");
  const int captionTop = kTitleHeight;
  const int firstRowTop = captionTop + PxToTenths(29);
  const DrawItem& caption = run.Item(1, "QRShape29");
  EXPECT_EQ(caption.y, captionTop);
  EXPECT_EQ(caption.fill, Fill::Grey);
  EXPECT_EQ(run.Text(1, "QRLabel24"), "基金余额(份)");

  // The column member is the field's number counted from 1, while left and width are design
  // pixels.
  struct Column {
    const char* cell;
    int column;
    Align align;
    int left, width;
  };
  const Column columns[] = {
      {"QRDBText2", 2, Align::Center, 26, 49},   {"QRDBText1", 3, Align::Center, 80, 82},
      {"QRDBText3", 13, Align::Center, 168, 57}, {"QRDBText6", 6, Align::Right, 234, 131},
      {"QRDBText5", 10, Align::Right, 373, 81},  {"QRDBText17", 18, Align::Right, 465, 89},
      {"QRDBText8", 12, Align::Right, 561, 133}, {"QRDBText4", 5, Align::Center, 702, 69},
  };
  const auto rows = run.Rows('2');
  ASSERT_EQ(rows.size(), 3u);
  for (const Column& col : columns) {
    const auto cells = run.All(1, col.cell);
    ASSERT_EQ(cells.size(), 3u) << col.cell;
    for (std::size_t r = 0; r < cells.size(); ++r) {
      // Field numbers start at 1 and the vector at 0, so QRDBText3 with column 13 is compared with
      // rows[r][12].
      EXPECT_EQ(run.Utf8(cells[r]->text), rows[r][col.column - 1]) << col.cell << " row " << r;
      EXPECT_EQ(cells[r]->align, col.align) << col.cell;
      EXPECT_EQ(cells[r]->x, PxToTenths(col.left)) << col.cell;
      EXPECT_EQ(cells[r]->w, PxToTenths(col.width)) << col.cell;
      // The 25 px row height is converted once and then multiplied, as bands stack. Row 2 starts
      // two converted heights down, which could differ from converting 50 px in one go if the
      // conversion rounds.
      EXPECT_EQ(cells[r]->y, firstRowTop + static_cast<int>(r) * PxToTenths(25) + PxToTenths(6));
      EXPECT_EQ(cells[r]->size, 9);
    }
  }
}

TEST(FundTransactionLayout, TransactionGridShowsItsColumns) {
  LayoutRun run("one-page.job");
  struct Column {
    const char* cell;
    int column;
    Align align;
  };
  const Column columns[] = {
      {"QRDBText7", 2, Align::Center},   {"QRDBText9", 7, Align::Center},
      {"QRDBText10", 11, Align::Center}, {"QRDBText11", 9, Align::Center},
      {"QRDBText14", 16, Align::Right},  {"QRDBText12", 14, Align::Right},
      {"QRDBText13", 13, Align::Right},  {"QRDBText15", 24, Align::Right},
      {"QRDBText16", 17, Align::Center},
  };
  const auto rows = run.Rows('3');
  ASSERT_EQ(rows.size(), 5u);
  for (const Column& col : columns) {
    const auto cells = run.All(1, col.cell);
    // Equal counts also keep rows[r] within bounds in the loop below.
    ASSERT_EQ(cells.size(), rows.size()) << col.cell;
    for (std::size_t r = 0; r < cells.size(); ++r) {
      EXPECT_EQ(run.Utf8(cells[r]->text), rows[r][col.column - 1]) << col.cell;
      EXPECT_EQ(cells[r]->align, col.align) << col.cell;
    }
  }
  // The notes block closes the list.
  EXPECT_EQ(run.Text(1, "QRLabel10"), "    重要提示：");
  EXPECT_EQ(run.Text(1, "QRLabel13"), "依此类推。");
}

TEST(FundTransactionLayout, OnePageStatementHasOneFooterAndNoContinuationHeader) {
  LayoutRun run("one-page.job");
  ASSERT_EQ(run.PageCount(), 1);
  // All is used here because Text returns an empty string both for an absent item and for one with
  // empty text.
  EXPECT_TRUE(run.All(1, "labcontitle2").empty());
  EXPECT_EQ(run.Text(1, "QRSysData1"), "1");
  EXPECT_EQ(run.Item(1, "QRLabel44").y, kFooterTop + PxToTenths(2));
  EXPECT_EQ(run.Text(1, "QRLabel44"), "第");
  EXPECT_EQ(run.Text(1, "qrlblpage"), "页");
}

TEST(FundTransactionLayout, TransactionRowsRunOntoPageTwoUnderTheContinuationHeader) {
  // LayoutRun puts the fixture directory in front of the name, so the path climbs out of it to
  // reach the shared example.
  LayoutRun run("../../../examples/fund-transaction.job");
  ASSERT_EQ(run.PageCount(), 2);
  // Page 2 starts with the continuation header at the top of the sheet.
  const DrawItem& heading = run.Item(2, "labcontitle2");
  EXPECT_EQ(heading.band, "QRBand6");
  EXPECT_EQ(heading.y, PxToTenths(417));
  EXPECT_EQ(run.Text(2, "labcontitle2"), "交易清单(承上页)");
  EXPECT_EQ(run.Text(2, "labfundacco2"), "基金账号：" + run.HeaderField(10));
  EXPECT_EQ(run.Text(2, "labprintdate2"), "打印日期：2026-12-15");
  EXPECT_EQ(run.Text(2, "QRLabel5"), "成交净值(元)");
  // The next transaction row follows the header directly; the list's own
  // caption row does not print again.
  const auto page2Rows = run.All(2, "QRShape16");
  ASSERT_FALSE(page2Rows.empty());
  // Cell shapes start 1 px above their row. The two conversions stay separate because folding them
  // into 473 px could round differently.
  EXPECT_EQ(page2Rows.front()->y, PxToTenths(474) - PxToTenths(1));
  EXPECT_TRUE(run.All(2, "labreqdate1").empty());
  // Every transaction prints exactly once, in job order.
  const auto rows = run.Rows('3');
  std::vector<std::string> printed;
  // Page by page, and in item order within a page, the values collect in the order they were
  // drawn.
  for (int page = 1; page <= 2; ++page) {
    for (const DrawItem* cell : run.All(page, "QRDBText12"))
      printed.push_back(run.Utf8(cell->text));
  }
  ASSERT_EQ(printed.size(), rows.size());
  // Index 13 is field 14, the one QRDBText12 shows in the transaction grid.
  for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(printed[r], rows[r][13]);
  EXPECT_EQ(run.Text(1, "QRSysData1"), "1");
  EXPECT_EQ(run.Text(2, "QRSysData1"), "2");
}

TEST(FundTransactionLayout, HoldingRowsRunPastPageOne) {
  LayoutRun run("many-holdings.job");
  ASSERT_GE(run.PageCount(), 2);
  // The continuation header carries the transaction title even though holdings are still printing
  // beneath it.
  EXPECT_EQ(run.Text(2, "labcontitle2"), "交易清单(承上页)");
  EXPECT_TRUE(run.All(2, "QRLabel20").empty());  // no second holdings caption row
  std::size_t holdings = 0;
  // Summing over all pages shows that page breaks neither drop nor repeat a holding, wherever they
  // fall.
  for (int page = 1; page <= run.PageCount(); ++page) holdings += run.All(page, "QRDBText2").size();
  EXPECT_EQ(holdings, 40u);
  const auto page2Rows = run.All(2, "QRShape9");
  ASSERT_FALSE(page2Rows.empty());
  EXPECT_EQ(page2Rows.front()->y, PxToTenths(474) - PxToTenths(1));
}

TEST(FundTransactionLayout, NotesFooterMovesToANewPage) {
  LayoutRun run("notes-moved.job");
  ASSERT_EQ(run.PageCount(), 2);
  EXPECT_EQ(run.All(1, "QRLabel10").size(), 0u);
  EXPECT_EQ(run.All(2, "QRDBText7").size(), 0u);  // every row stayed on page 1
  EXPECT_EQ(run.Text(2, "labcontitle2"), "交易清单(承上页)");
  const DrawItem& rule = run.Item(2, "qrshpcustname2");
  // The rule takes the place a first row would have under the continuation header, so the footer
  // follows that header directly.
  EXPECT_EQ(rule.y, PxToTenths(474) - PxToTenths(1));
  EXPECT_EQ(run.Text(2, "QRSysData1"), "2");
  EXPECT_EQ(run.All(1, "QRSysData1").size(), 1u);
}

TEST(FundTransactionLayout, FinalFieldThirtyOneLeavesTheDesignCaptions) {
  LayoutRun run("final-field-31.job");
  // Both labels built from field 31 keep their bare captions, without colon or date, while field
  // 30 still fills labbegin.
  EXPECT_EQ(run.Text(1, "labenddate"), "截止日期");
  EXPECT_EQ(run.Text(1, "labend"), "结束日期");
  EXPECT_EQ(run.Text(1, "labbegin"), run.HeaderField(30));
}

TEST(FundTransactionLayout, EmptyListsPrintCaptionsOneEmptyRowAndTheirFooter) {
  {
    LayoutRun run("no-holdings.job");
    EXPECT_EQ(run.All(1, "QRShape29").size(), 1u);
    // One row of white cells, and no data cell draws anything in it.
    const auto rowCells = run.All(1, "QRShape9");
    ASSERT_EQ(rowCells.size(), 1u);
    EXPECT_EQ(rowCells[0]->fill, Fill::White);
    // The empty row stands where the first data row would: 29 px below the caption's top, less the
    // 1 px by which cell shapes reach up.
    EXPECT_EQ(rowCells[0]->y, kTitleHeight + PxToTenths(29) - PxToTenths(1));
    for (const char* cell : {"QRDBText2", "QRDBText1", "QRDBText3", "QRDBText6", "QRDBText5",
                             "QRDBText17", "QRDBText8", "QRDBText4"}) {
      EXPECT_TRUE(run.All(1, cell).empty()) << cell;
    }
    // The footer's rule closes the one empty row.
    const auto rule = run.All(1, "qrshpcustname1");
    ASSERT_EQ(rule.size(), 1u);
    // One 25 px row lies between the caption and the rule. A second empty row would push the rule
    // down by another 25 px.
    EXPECT_EQ(rule[0]->y, kTitleHeight + PxToTenths(29) + PxToTenths(25) - PxToTenths(1));
  }
  {
    LayoutRun run("no-trades.job");
    EXPECT_EQ(run.All(1, "qrlblcntconfirm").size(), 1u);
    const auto rowCells = run.All(1, "QRShape16");
    ASSERT_EQ(rowCells.size(), 1u);
    for (const char* cell : {"QRDBText7", "QRDBText9", "QRDBText10", "QRDBText11", "QRDBText14",
                             "QRDBText12", "QRDBText13", "QRDBText15", "QRDBText16"}) {
      EXPECT_TRUE(run.All(1, cell).empty()) << cell;
    }
    const auto rule = run.All(1, "qrshpcustname2");
    ASSERT_EQ(rule.size(), 1u);
    // Measured from the drawn cell, since this list's start depends on the holdings above it.
    // Transaction rows are 22 px high, against 25 px for holdings.
    EXPECT_EQ(rule[0]->y, rowCells[0]->y + PxToTenths(22));
    EXPECT_EQ(run.Text(1, "QRLabel14"), "    3、本单据仅作对账用途，如有误，以实际交易情况为准。");
  }
}

TEST(FundTransactionLayout, OtherDelimiterAndQuote) {
  // The same delimiter and quote go to the report and to HeaderField, so both sides of the
  // comparison split the job alike.
  LayoutRun run("pipe-quote.job", "|", "'");
  EXPECT_EQ(run.Text(1, "labfundacco1"), "基金账号：" + run.HeaderField(10));
  EXPECT_EQ(run.All(1, "QRDBText7").size(), 4u);
}

TEST(FundTransactionLayout, NoHeaderRecordKeepsDesignCaptions) {
  LayoutRun run = LayoutRun::FromText("1\r\n0\r\n\r\n\r\n");
  // This label's design caption is its own component name, so the expected text is intended.
  EXPECT_EQ(run.Text(1, "LabZipCode"), "LabZipCode");
  EXPECT_EQ(run.Text(1, "LabSJRName2"), "LabSJRName2");
  EXPECT_EQ(run.Text(1, "labfundacco1"), "基金账号");
  EXPECT_EQ(run.Text(1, "labinvestor1"), "投资者名称");
  EXPECT_EQ(run.Text(1, "labbegin"), "开始日期");
  // The print date is a report parameter, so it is filled in even without a header record.
  EXPECT_EQ(run.Text(1, "qrlblPrintDate"), "打印日期：2026-12-15");
}

TEST(FundTransactionLayout, SecondRunGivesTheSamePages) {
  LayoutRun run("../../../examples/fund-transaction.job");
  // A run moves components, as the name labels show, so a repeat must start again from the design
  // positions and captions to give equal pages.
  const RenderedReport again = run.RunAgain();
  ASSERT_EQ(again.pages.size(), run.Report().pages.size());
  for (std::size_t p = 0; p < again.pages.size(); ++p) {
    ASSERT_EQ(again.pages[p].items.size(), run.Report().pages[p].items.size());
    for (std::size_t i = 0; i < again.pages[p].items.size(); ++i) {
      EXPECT_EQ(again.pages[p].items[i].y, run.Report().pages[p].items[i].y);
      EXPECT_EQ(again.pages[p].items[i].text, run.Report().pages[p].items[i].text);
    }
  }
}

}  // namespace
}  // namespace billprint
