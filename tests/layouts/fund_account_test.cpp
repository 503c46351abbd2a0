// SPDX-License-Identifier: Apache-2.0
// The fund account statement laid out from real GBK job files: what differs
// from the fund transaction statement (holdings of products in six columns,
// grid geometry, account block, band heights, first notes label) and what
// stays the same for the same data lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk_codec.h"
#include "engine/geometry.h"
#include "tests/layouts/layout_test_support.h"

namespace billprint {
namespace {

using testing::LayoutRun;

// Band heights of this layout, as laid out on the sheet (tenths of a mm).
const int kTitle = PxToTenths(464);
// Each height is converted to tenths on its own, and the tests add up the converted values. Adding
// pixels first and converting once could differ by rounding.
const int kHoldingCaption = PxToTenths(28);
const int kHoldingRow = PxToTenths(24);
const int kHoldingFooter = PxToTenths(69);
const int kTradeHeading = PxToTenths(69);
const int kTradeRow = PxToTenths(22);
const int kNotes = PxToTenths(180);
const int kContinuation = PxToTenths(474);
// The sheet is 297.0 mm high, and bands may fill it down to 39 px above its lower edge.
const int kUsableBottom = 2970 - PxToTenths(39);

// Builds one CR LF-ended record with each field in quotes, so the fields 1 and an empty one become
// "1","". Quotes inside a field are not escaped, so callers must not pass any.
std::string Record(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) {
    // The test is on the line, not the field: after an empty first field the line already holds
    // two quotes, so the comma is still written.
    if (!line.empty()) line += ',';
    line += '"' + field + '"';
  }
  return line + "\r\n";
}

// A kind-"2" job with the given numbers of holding and transaction records.
// Holdings carry markers in c_col5 and c_col18, which this layout never shows.
std::string FundAccountJob(int holdings, int trades) {
  std::string job = "2\r\n0\r\n\r\n\r\n";
  // Indexes count from 0 and columns from 1, so header[9] is field 10, the fund account number
  // that the tests look for on the page.
  std::vector<std::string> header(40);
  header[0] = "1";
  header[3] = "张三";
  header[4] = "上海市浦东新区世纪大道100号";
  header[5] = "200120";
  header[6] = "张三";
  header[9] = "880012345678";
  header[29] = "20240601";
  header[30] = "20240831";
  header[39] = "END";
  job += Record(header);
  for (int i = 1; i <= holdings; ++i) {
    // Untouched fields hold "0". The first field is then set to the record type, 2 for a holding
    // and 3 for a transaction, by which run.Rows() picks records in the tests.
    std::vector<std::string> h(40, "0");
    h[0] = "2";
    h[1] = "H" + std::to_string(100000 + i);
    h[2] = "产品" + std::to_string(i);
    h[4] = "DIVIDEND-" + std::to_string(i);
    // The record number goes into the values so that rows differ: holding 3 has 1003.00 here, 1.03
    // in h[9] and 2003.50 in h[11]. A cell drawn in the wrong row or column then shows up.
    h[5] = std::to_string(1000 + i) + ".00";
    h[9] = "1.0" + std::to_string(i % 10);
    h[11] = std::to_string(2000 + i) + ".50";
    h[12] = "直销中心";
    h[17] = "UNPAID-" + std::to_string(i);
    job += Record(h);
  }
  for (int i = 1; i <= trades; ++i) {
    std::vector<std::string> t(40, "0");
    t[0] = "3";
    // The remainder keeps the day between 10 and 29, so it has two digits and exists in the month
    // for any number of trades: trade 1 gives 20240611, trade 20 gives 20240610.
    t[1] = "202406" + std::to_string(10 + i % 20);
    t[6] = "202407" + std::to_string(10 + i % 20);
    t[8] = "申购";
    t[10] = "产品" + std::to_string(i);
    t[12] = std::to_string(500 + i) + ".00";
    t[13] = std::to_string(400 + i) + ".00";
    t[15] = "1.2345";
    t[16] = "直销中心";
    t[23] = "1.50";
    job += Record(t);
  }
  // The text is built in UTF-8 and converted once at the end, so the helper's callers receive GBK
  // bytes as in a real job file.
  return Utf8ToGbk(job);
}

TEST(FundAccountLayout, AccountBlockStandsFurtherRightInBothBands) {
  // Thirty transactions are enough for a second page, which is needed because half of the places
  // below belong to the continuation header.
  LayoutRun run = LayoutRun::FromText(FundAccountJob(3, 30));
  ASSERT_EQ(run.PageCount(), 2);
  struct Place {
    int page;
    const char* name;
    int left, top;
  };
  const Place places[] = {
      {1, "labfundacco1", 497, 286}, {1, "labinvestor1", 496, 305}, {1, "qrlblPrintDate", 496, 325},
      {2, "labfundacco3", 495, 286}, {2, "labinvestor2", 494, 304}, {2, "labprintdate2", 494, 323},
  };
  for (const Place& p : places) {
    const DrawItem& item = run.Item(p.page, p.name);
    // The pixel places are compared without adding a band offset, because the title band on page 1
    // and the continuation header on page 2 both start at the top of the sheet.
    EXPECT_EQ(item.x, PxToTenths(p.left)) << p.name;
    EXPECT_EQ(item.y, PxToTenths(p.top)) << p.name;
  }
  EXPECT_EQ(run.Text(1, "labfundacco1"), "基金账号：880012345678");
  EXPECT_EQ(run.Text(2, "labinvestor2"), "投资者名称：张三");
  // The job holds only dates of 2024, so this date does not come from its records.
  EXPECT_EQ(run.Text(2, "labprintdate2"), "打印日期：2026-12-15");
}

TEST(FundAccountLayout, HoldingsGridNamesProductsInSixColumns) {
  LayoutRun run = LayoutRun::FromText(FundAccountJob(3, 2));
  const int captionTop = kTitle;
  const int firstRow = captionTop + kHoldingCaption;

  struct Column {
    const char* shape;
    const char* label;
    const char* caption;
    // Left and width are measured from the sheet's left edge, the tops from the top of the band
    // that holds the component.
    int cellLeft, cellWidth, labelLeft, labelTop;
    Align labelAlign;
    const char* cell;
    int dataLeft, dataTop, dataWidth;
    Align dataAlign;
    // The number of the record field behind the cell, counted from 1: column 13 is read as
    // rows[r][12], the field FundAccountJob() fills as h[12].
    int column;
  };
  const Column columns[] = {
      {"QRShape29", "QRLabel20", "产品代码", 22, 82, 34, 9, Align::Center, "QRDBText2", 27, 6, 73,
       Align::Center, 2},
      {"QRShape30", "labfundname1", "产品简称", 103, 150, 151, 9, Align::Left, "QRDBText1", 107, 6,
       139, Align::Center, 3},
      {"QRShape31", "qrlblPrintDate1", "销售机构", 252, 125, 291, 8, Align::Center, "QRDBText3",
       256, 6, 116, Align::Center, 13},
      {"QRShape32", "QRLabel24", "持有余额(份)", 376, 144, 412, 9, Align::Center, "QRDBText6", 381,
       6, 136, Align::Right, 6},
      {"QRShape33", "QRLabel23", "截止日净值(元)", 519, 112, 533, 9, Align::Center, "QRDBText5",
       524, 7, 104, Align::Right, 10},
      {"QRShape34", "QRLabel26", "参考市值(元)", 630, 141, 664, 9, Align::Center, "QRDBText8", 635,
       7, 131, Align::Right, 12},
  };
  const auto rows = run.Rows('2');
  ASSERT_EQ(rows.size(), 3u);
  for (const Column& c : columns) {
    const DrawItem& shape = run.Item(1, c.shape);
    EXPECT_EQ(shape.fill, Fill::Grey) << c.shape;
    EXPECT_EQ(shape.x, PxToTenths(c.cellLeft)) << c.shape;
    EXPECT_EQ(shape.w, PxToTenths(c.cellWidth)) << c.shape;
    EXPECT_EQ(shape.y, captionTop) << c.shape;
    EXPECT_EQ(shape.h, PxToTenths(29)) << c.shape;  // 1 px below the 28 px band
    const DrawItem& label = run.Item(1, c.label);
    EXPECT_EQ(run.Text(1, c.label), c.caption);
    EXPECT_EQ(label.y, captionTop + PxToTenths(c.labelTop)) << c.label;
    EXPECT_EQ(label.align, c.labelAlign) << c.label;
    EXPECT_EQ(label.size, 9);
    EXPECT_EQ(label.fill, Fill::Grey);
    // The x place is asserted for the left-aligned caption alone, which in this table is
    // labfundname1 at 151 px. The labelLeft of a centred caption is not compared.
    if (c.labelAlign == Align::Left) {
      EXPECT_EQ(label.x, PxToTenths(c.labelLeft)) << c.label;
    }

    const auto cells = run.All(1, c.cell);
    ASSERT_EQ(cells.size(), 3u) << c.cell;
    // Row r starts r row heights below firstRow, and the cell adds its own 6 or 7 px. For r = 2
    // and QRDBText5 that is two rows of 24 px plus 7 px.
    for (std::size_t r = 0; r < cells.size(); ++r) {
      EXPECT_EQ(run.Utf8(cells[r]->text), rows[r][c.column - 1]) << c.cell << " row " << r;
      EXPECT_EQ(cells[r]->x, PxToTenths(c.dataLeft)) << c.cell;
      EXPECT_EQ(cells[r]->w, PxToTenths(c.dataWidth)) << c.cell;
      EXPECT_EQ(cells[r]->y, firstRow + static_cast<int>(r) * kHoldingRow + PxToTenths(c.dataTop))
          << c.cell;
      EXPECT_EQ(cells[r]->align, c.dataAlign) << c.cell;
    }
  }
  // Row cells: same edges, 1 px above each 24 px row, 25 px high; the grid
  // ends at 771 px.
  const auto rowShapes = run.All(1, "QRShape14");
  ASSERT_EQ(rowShapes.size(), 3u);
  // Being 25 px high and starting 1 px early, a row's cell overlaps the one above it by a pixel,
  // so neighbouring borders fall on the same line.
  EXPECT_EQ(rowShapes[1]->y, firstRow + kHoldingRow + PxToTenths(-1));
  EXPECT_EQ(rowShapes[1]->h, PxToTenths(25));
  EXPECT_EQ(PxToTenths(630 + 141), PxToTenths(771));
  const DrawItem& rule = run.Item(1, "qrshpcustname1");
  // Three rows are filled, so the rule stands where a fourth would begin, less the same 1 px
  // overlap.
  EXPECT_EQ(rule.y, firstRow + 3 * kHoldingRow + PxToTenths(-1));
  EXPECT_EQ(rule.w, PxToTenths(749));
}

TEST(FundAccountLayout, DividendMethodAndUnpaidIncomeNeverPrint) {
  // The counts are large enough to bring both lists and a page change into play, so a marker that
  // appeared only after the break would be found too.
  LayoutRun run = LayoutRun::FromText(FundAccountJob(20, 40));
  ASSERT_GE(run.PageCount(), 2);
  for (int page = 1; page <= run.PageCount(); ++page) {
    // Pages are numbered from 1 in the run's helpers but stored from 0, hence the minus one.
    for (const DrawItem& item : run.Report().pages[page - 1].items) {
      const std::string text = run.Utf8(item.text);
      // The markers are searched for inside each text, not compared with it whole, so one joined
      // to other words is found as well.
      EXPECT_EQ(text.find("DIVIDEND-"), std::string::npos) << item.name;
      EXPECT_EQ(text.find("UNPAID-"), std::string::npos) << item.name;
    }
    for (const char* gone : {"QRShape17", "QRShape18", "QRShape35", "QRLabel15", "qrlblPrintDate2",
                             "QRDBText4", "QRDBText17"}) {
      // Besides the values, the components named here must be absent, so an empty frame or a
      // caption left standing alone also fails.
      EXPECT_TRUE(run.All(page, gone).empty()) << gone;
    }
  }
}

TEST(FundAccountLayout, TransactionGridCaptionsAndCells) {
  LayoutRun run = LayoutRun::FromText(FundAccountJob(3, 30));
  ASSERT_EQ(run.PageCount(), 2);
  // The heading follows the title, the holdings caption, three holding rows and the holdings
  // footer. The 3 has to match the number of holdings passed to FundAccountJob().
  const int headingTop = kTitle + kHoldingCaption + 3 * kHoldingRow + kHoldingFooter;
  struct Column {
    const char* shape;
    const char* label;
    const char* contShape;
    const char* contLabel;
    const char* caption;
    int cellLeft, cellWidth, labelLeft;
    const char* cell;
    int dataLeft, dataWidth, dataHeight;
    Align align;
    int column;
  };
  const Column columns[] = {
      {"qrshpreqdate", "labreqdate1", "QRShape15", "QRLabel9", "申请日期", 22, 62, 28, "QRDBText7",
       26, 54, 14, Align::Center, 2},
      {"QRShape45", "QRLabel36", "QRShape1", "QRLabel1", "确认日期", 83, 63, 90, "QRDBText9", 86,
       57, 14, Align::Center, 7},
      {"QRShape46", "QRLabel37", "QRShape2", "QRLabel2", "产品简称", 145, 85, 163, "QRDBText10",
       148, 79, 14, Align::Center, 11},
      {"QRShape47", "QRLabel38", "QRShape3", "QRLabel3", "交易类型", 229, 93, 251, "QRDBText11",
       232, 87, 14, Align::Center, 9},
      {"QRShape48", "QRLabel41", "QRShape4", "QRLabel6", "成交净值(元)", 321, 78, 323, "QRDBText14",
       324, 72, 14, Align::Right, 16},
      {"QRShape49", "QRLabel39", "QRShape5", "QRLabel4", "成交份额(份)", 398, 115, 419,
       "QRDBText12", 401, 109, 13, Align::Right, 14},
      {"QRShape50", "QRLabel40", "QRShape6", "QRLabel5", "成交金额(元)", 512, 115, 533,
       "QRDBText13", 515, 109, 13, Align::Right, 13},
      {"QRShape51", "QRLabel42", "QRShape7", "QRLabel7", "交易费用(元)", 626, 79, 629, "QRDBText15",
       629, 73, 14, Align::Right, 24},
      {"QRShape52", "QRLabel43", "QRShape8", "QRLabel8", "销售机构", 704, 67, 712, "QRDBText16",
       706, 61, 14, Align::Center, 17},
  };
  const auto rows = run.Rows('3');
  for (const Column& c : columns) {
    const DrawItem& shape = run.Item(1, c.shape);
    EXPECT_EQ(shape.x, PxToTenths(c.cellLeft)) << c.shape;
    EXPECT_EQ(shape.w, PxToTenths(c.cellWidth)) << c.shape;
    EXPECT_EQ(shape.y, headingTop + PxToTenths(40)) << c.shape;
    // The caption cell runs from 40 to 70 px in a band of 69 px, so it reaches 1 px into the first
    // row, where the row's own border begins.
    EXPECT_EQ(shape.h, PxToTenths(30)) << c.shape;
    const DrawItem& label = run.Item(1, c.label);
    EXPECT_EQ(run.Text(1, c.label), c.caption);
    EXPECT_EQ(label.x, PxToTenths(c.labelLeft)) << c.label;
    EXPECT_EQ(label.y, headingTop + PxToTenths(49)) << c.label;
    EXPECT_EQ(label.h, PxToTenths(13)) << c.label;

    // The continuation header on page 2 repeats the row with its own names.
    const DrawItem& contShape = run.Item(2, c.contShape);
    // The continuation header opens page 2, so 445 px counts from the sheet's top. With 30 px of
    // height the cell ends at 475, again 1 px past its 474 px band.
    EXPECT_EQ(contShape.y, PxToTenths(445)) << c.contShape;
    EXPECT_EQ(contShape.h, PxToTenths(30)) << c.contShape;
    EXPECT_EQ(contShape.x, shape.x) << c.contShape;
    const DrawItem& contLabel = run.Item(2, c.contLabel);
    EXPECT_EQ(run.Text(2, c.contLabel), c.caption) << c.contLabel;
    EXPECT_EQ(contLabel.x, label.x) << c.contLabel;
    EXPECT_EQ(contLabel.y, PxToTenths(454)) << c.contLabel;

    const auto cells = run.All(1, c.cell);
    ASSERT_FALSE(cells.empty()) << c.cell;
    // Only the first transaction is compared here, because the columns are what this test is
    // about. The order and number of rows are covered by the page flow test.
    EXPECT_EQ(run.Utf8(cells[0]->text), rows[0][c.column - 1]) << c.cell;
    EXPECT_EQ(cells[0]->x, PxToTenths(c.dataLeft)) << c.cell;
    EXPECT_EQ(cells[0]->w, PxToTenths(c.dataWidth)) << c.cell;
    EXPECT_EQ(cells[0]->h, PxToTenths(c.dataHeight)) << c.cell;
    EXPECT_EQ(cells[0]->align, c.align) << c.cell;
  }
  // Columns 5 and 8 keep their width; the others take their caption's.
  EXPECT_EQ(run.Item(1, "QRLabel41").w, PxToTenths(73));
  EXPECT_EQ(run.Item(1, "QRLabel42").w, PxToTenths(73));
}

TEST(FundAccountLayout, NotesFooterAndItsFirstLabel) {
  LayoutRun run = LayoutRun::FromText(FundAccountJob(3, 2));
  ASSERT_EQ(run.PageCount(), 1);
  // In pixels the bands come to 464 + 28 + 72 + 69 + 69 + 44 = 746. This holds only while
  // everything stays on one page, which the assertion above makes sure of.
  const int notesTop =
      kTitle + kHoldingCaption + 3 * kHoldingRow + kHoldingFooter + kTradeHeading + 2 * kTradeRow;
  const DrawItem& first = run.Item(1, "QRLabel10");
  // The leading blanks belong to the label's text and are compared too.
  EXPECT_EQ(run.Text(1, "QRLabel10"), "   重要提示：");
  EXPECT_EQ(first.x, PxToTenths(1));
  EXPECT_EQ(first.y, notesTop + PxToTenths(36));
  EXPECT_TRUE(first.bold);
  EXPECT_EQ(first.w, PxToTenths(794));
  EXPECT_EQ(run.Item(1, "qrshpcustname2").w, PxToTenths(749));
  EXPECT_EQ(
      run.Text(1, "QRLabel12"),
      "    1、余额表中“未付收益”栏显示的数额为截止账单日，按月结转的货币基金尚未分配的收益。");
  EXPECT_EQ(run.Item(1, "QRLabel14").y, notesTop + PxToTenths(115));
}

// Where the page ends with this layout's heights: 3 holdings leave room for
// rows that end at kUsableBottom; the 180 px notes footer needs its own room.
TEST(FundAccountLayout, PageFlowWithThisLayoutsHeights) {
  const int tradesTop = kTitle + kHoldingCaption + 3 * kHoldingRow + kHoldingFooter + kTradeHeading;
  // Integer division drops the part row, so this is the number of whole rows that fit. The notes'
  // 180 px cost eight or nine rows of 22 px in the next line.
  const int rowsOnPage1 = (kUsableBottom - tradesTop) / kTradeRow;
  const int rowsWithNotes = (kUsableBottom - tradesTop - kNotes) / kTradeRow;

  {  // the notes still fit under the last row: one page, no continuation header
    LayoutRun run = LayoutRun::FromText(FundAccountJob(3, rowsWithNotes));
    EXPECT_EQ(run.PageCount(), 1);
    EXPECT_TRUE(run.All(1, "labcontitle2").empty());
    EXPECT_EQ(run.Text(1, "QRSysData1"), "1");
  }
  {  // one row more: the notes move to page 2, under the continuation header
    // One row of 22 px takes less room than the notes, so the extra row itself still fits on page
    // 1 and the notes alone move.
    LayoutRun run = LayoutRun::FromText(FundAccountJob(3, rowsWithNotes + 1));
    ASSERT_EQ(run.PageCount(), 2);
    EXPECT_EQ(run.All(1, "QRDBText7").size(), static_cast<std::size_t>(rowsWithNotes + 1));
    EXPECT_TRUE(run.All(2, "QRDBText7").empty());
    EXPECT_EQ(run.Text(2, "labcontitle2"), "交易清单(承上页)");
    EXPECT_EQ(run.Item(2, "qrshpcustname2").y, kContinuation + PxToTenths(-1));
    EXPECT_EQ(run.Text(2, "QRSysData1"), "2");
  }
  {  // rows run past page 1: the next row starts under the continuation header
    // One row beyond what page 1 can hold, so exactly one must land on page 2.
    LayoutRun run = LayoutRun::FromText(FundAccountJob(3, rowsOnPage1 + 1));
    ASSERT_EQ(run.PageCount(), 2);
    EXPECT_EQ(run.All(1, "QRDBText7").size(), static_cast<std::size_t>(rowsOnPage1));
    const auto next = run.All(2, "QRDBText7");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]->y, kContinuation + PxToTenths(4));
    EXPECT_TRUE(run.All(2, "labreqdate1").empty());  // the list's own caption row stays on page 1
  }
  {  // holdings past page 1: page 2 begins with the continuation header, then holdings
    // No transaction heading is subtracted, because that band comes only after the last holding.
    const int holdingsOnPage1 = (kUsableBottom - kTitle - kHoldingCaption) / kHoldingRow;
    LayoutRun run = LayoutRun::FromText(FundAccountJob(holdingsOnPage1 + 2, 1));
    // The two holdings left over must reach page 2. How many pages the rest takes is left open.
    ASSERT_GE(run.PageCount(), 2);
    EXPECT_EQ(run.All(1, "QRDBText2").size(), static_cast<std::size_t>(holdingsOnPage1));
    const auto next = run.All(2, "QRDBText2");
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0]->y, kContinuation + PxToTenths(6));
    EXPECT_TRUE(run.All(2, "QRLabel20").empty());
    // The continuation header carries the transaction captions even when holdings follow it, while
    // the holdings' own caption row, QRLabel20, is not repeated.
    EXPECT_EQ(run.Text(2, "QRLabel2"), "产品简称");
  }
}

TEST(FundAccountLayout, EmptyListsPrintOneEmptyRow) {
  LayoutRun run = LayoutRun::FromText(FundAccountJob(0, 0));
  ASSERT_EQ(run.PageCount(), 1);
  // An empty list still draws its row's border once, but none of its data cells.
  EXPECT_EQ(run.All(1, "QRShape9").size(), 1u);
  EXPECT_EQ(run.All(1, "QRShape16").size(), 1u);
  EXPECT_TRUE(run.All(1, "QRDBText2").empty());
  EXPECT_TRUE(run.All(1, "QRDBText7").empty());
  // The empty row takes the full 24 px, so the rule stands as far down as it would after one real
  // holding.
  EXPECT_EQ(run.Item(1, "qrshpcustname1").y,
            kTitle + kHoldingCaption + kHoldingRow - PxToTenths(1));
  EXPECT_EQ(run.Text(1, "QRLabel14"), "    3、本单据仅作对账用途，如有误，以实际交易情况为准。");
}

// The same data lines as kind "1" and as kind "2": the same header texts,
// print date and transaction values.
TEST(FundAccountLayout, SameDataAsFundTransactionGivesSameTextsAndValues) {
  for (const char* fixture :
       {"one-page.job", "notes-moved.job", "final-field-31.job", "address-4-lines.job"}) {
    // Both runs use the same fixture and differ in the kind they are laid out as, so a difference
    // in the texts comes from the layout.
    LayoutRun transaction = LayoutRun::AsKind(fixture, "1");
    LayoutRun account = LayoutRun::AsKind(fixture, "2");
    for (const char* label :
         {"LabZipCode", "LabAddress1", "LabAddress2", "LabAddress3", "LabSJRName1", "LabSJRName2",
          "labfundacco1", "labinvestor1", "qrlblPrintDate", "LabFundAcco", "labenddate", "labbegin",
          "labend", "qrlblcntshares", "qrlblcntconfirm"}) {
      EXPECT_EQ(account.Text(1, label), transaction.Text(1, label)) << fixture << " " << label;
    }
    std::vector<std::string> tradeValues[2];
    LayoutRun* runs[2] = {&transaction, &account};
    for (int k = 0; k < 2; ++k) {
      // Values are gathered cell by cell and, within a cell, page by page. The two layouts may
      // break pages at different rows, and with the pages outermost such a break would change the
      // order and fail the comparison although the values agree.
      for (const char* cell : {"QRDBText7", "QRDBText9", "QRDBText10", "QRDBText11", "QRDBText14",
                               "QRDBText12", "QRDBText13", "QRDBText15", "QRDBText16"}) {
        for (int page = 1; page <= runs[k]->PageCount(); ++page) {
          for (const DrawItem* item : runs[k]->All(page, cell))
            tradeValues[k].push_back(item->text);
        }
      }
    }
    // Two empty lists would be equal, so a renamed cell or a fixture without transactions must not
    // pass unnoticed.
    EXPECT_FALSE(tradeValues[0].empty()) << fixture;
    EXPECT_EQ(tradeValues[0], tradeValues[1]) << fixture;
  }
}

}  // namespace
}  // namespace billprint
