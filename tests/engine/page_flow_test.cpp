// SPDX-License-Identifier: Apache-2.0
// How a run lays bands out into pages: the order of the bands, where a page
// ends, what opens and closes each page.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/list_report.h"

namespace billprint::testing {
namespace {

using Bands = std::vector<std::pair<std::string, int>>;

// Heights in tenths of the default list report's bands.
constexpr int kTitle = 508, kColHead = 265, kListHead = 132, kRow = 106, kListFoot = 159;
// 2970 - 103 = 2867. Bands other than the page footer have to end at or above this line.
constexpr int kFooterTop = 2970 - 103;  // top of the page-footer area
// (2867 - 508 - 132) / 106 is 2227 / 106, which whole-number division takes to 21. The 21 rows use
// 2226 tenths, so a single tenth is left over, and several tests rely on nothing more fitting
// there.
constexpr int kRowsOnFirstPage = (kFooterTop - kTitle - kListHead) / kRow;  // 21

// Expected places of consecutive rows, the first at top and each one row height further down.
Bands Rows(int count, int top) {
  Bands rows;
  for (int i = 0; i < count; ++i) rows.emplace_back("Rows", top + i * kRow);
  return rows;
}

// Puts fixed bands and runs of rows together into the expected list for one page, in the order
// given.
Bands Join(std::initializer_list<Bands> parts) {
  Bands all;
  for (const Bands& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The three rows end at 508 + 132 + 3 * 106 = 958, where the list footer follows directly. The
// page footer does not move up behind it but stands at 2867 however short the page is.
TEST(PageFlow, ShortReportIsOnePageWithOnePageFooterNumberedOne) {
  ListReport report;
  report.LoadRows(3);
  const RenderedReport pages = report.Run();

  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(pages.pages[0].number, 1);
  EXPECT_EQ(BandsOf(pages.pages[0]),
            Join({{{"Title", 0}, {"ListHead", kTitle}},
                  Rows(3, kTitle + kListHead),
                  {{"ListFoot", kTitle + kListHead + 3 * kRow}, {"PageFoot", kFooterTop}}}));
  EXPECT_EQ(TextsOf(pages.pages[0], "PageNo"), std::vector<std::string>{"1"});
  EXPECT_EQ(TextsOf(pages.pages[0], "RowCell"), (std::vector<std::string>{"r1", "r2", "r3"}));
}

// Loading zero rows still opens and binds the table, while the second pass leaves the list without
// any data set. Both have to give the same page, with the list footer one row height below the
// list header, at 746.
TEST(PageFlow, EmptyOrUnboundListPrintsHeaderOneEmptyRowAndFooter) {
  for (const bool bound : {true, false}) {
    SCOPED_TRACE(bound ? "empty table" : "no table");
    ListReport report;
    if (bound) report.LoadRows(0);
    const RenderedReport pages = report.Run();

    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(BandsOf(pages.pages[0]), (Bands{{"Title", 0},
                                              {"ListHead", kTitle},
                                              {"Rows", kTitle + kListHead},
                                              {"ListFoot", kTitle + kListHead + kRow},
                                              {"PageFoot", kFooterTop}}));
    // The row's grid cell is drawn; its data cell has nothing to print.
    EXPECT_EQ(TextsOf(pages.pages[0], "RowBox").size(), 1u);
    // A data cell without a record adds no item at all, rather than an item with an empty text.
    EXPECT_TRUE(TextsOf(pages.pages[0], "RowCell").empty());
  }
}

// 30 rows split into 21 and 9. On page 2 the rows start at 265, below the column header, so the
// list footer lands at 265 + 9 * 106 = 1219.
TEST(PageFlow, RowsRunningPastAPageContinueUnderTheColumnHeader) {
  ListReport report;
  report.LoadRows(kRowsOnFirstPage + 9);
  const RenderedReport pages = report.Run();

  ASSERT_EQ(pages.pages.size(), 2u);
  EXPECT_EQ(BandsOf(pages.pages[0]),
            Join({{{"Title", 0}, {"ListHead", kTitle}},
                  Rows(kRowsOnFirstPage, kTitle + kListHead),
                  {{"PageFoot", kFooterTop}}}));
  // Page 2: the column header, then straight on with the next row; the list's
  // own header does not come again.
  EXPECT_EQ(BandsOf(pages.pages[1]),
            Join({{{"ColHead", 0}},
                  Rows(9, kColHead),
                  {{"ListFoot", kColHead + 9 * kRow}, {"PageFoot", kFooterTop}}}));
  // Page 1 took r1 to r21. Checking the first and last text on page 2 shows that the row which did
  // not fit was neither lost nor printed twice.
  EXPECT_EQ(TextsOf(pages.pages[1], "RowCell").front(), "r22");
  EXPECT_EQ(TextsOf(pages.pages[1], "RowCell").back(), "r30");
  EXPECT_EQ(TextsOf(pages.pages[0], "PageNo"), std::vector<std::string>{"1"});
  EXPECT_EQ(TextsOf(pages.pages[1], "PageNo"), std::vector<std::string>{"2"});
  EXPECT_EQ(pages.pages[1].number, 2);
}

TEST(PageFlow, ManyPagesEachEndWithTheirNumberedFooter) {
  ListReport report;
  report.LoadRows(200);
  const RenderedReport pages = report.Run();

  // Later pages open with the column header instead of title and list header, so they hold (2867 -
  // 265) / 106 = 24 rows.
  const int rowsOnLaterPages = (kFooterTop - kColHead) / kRow;  // 24
  // Rounds the remaining rows up to whole pages: 1 + (200 - 21 + 23) / 24 = 9. The list footer is
  // not part of the sum. That works for 200 rows because the last page has only 11 of them and
  // room below; a count that fills the last page would need one page more.
  const int expectedPages = 1 + (200 - kRowsOnFirstPage + rowsOnLaterPages - 1) / rowsOnLaterPages;
  ASSERT_EQ(static_cast<int>(pages.pages.size()), expectedPages);
  // Counts on across the pages, so each row text is compared with the next number of the whole
  // run, and a gap or a repeat at a page break fails.
  int rowsSeen = 0;
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    const Page& page = pages.pages[i];
    EXPECT_EQ(page.number, static_cast<int>(i) + 1);
    EXPECT_EQ(TextsOf(page, "PageNo"), std::vector<std::string>{std::to_string(i + 1)});
    EXPECT_EQ(BandsOf(page).back(), (std::pair<std::string, int>{"PageFoot", kFooterTop}));
    EXPECT_EQ(BandsOf(page).front().first, i == 0 ? "Title" : "ColHead");
    for (const std::string& text : TextsOf(page, "RowCell")) {
      EXPECT_EQ(text, "r" + std::to_string(++rowsSeen));
    }
  }
  EXPECT_EQ(rowsSeen, 200);
}

TEST(PageFlow, FooterThatNoLongerFitsMovesToANewPage) {
  ListReport report;
  // With 21 rows one tenth is left above the footer area and the list footer needs 159, so it
  // moves to page 2 alone, under the column header.
  report.LoadRows(kRowsOnFirstPage);  // the rows fill page 1 to its footer area
  const RenderedReport pages = report.Run();

  ASSERT_EQ(pages.pages.size(), 2u);
  EXPECT_EQ(BandsOf(pages.pages[0]).back(), (std::pair<std::string, int>{"PageFoot", kFooterTop}));
  EXPECT_EQ(BandsOf(pages.pages[1]),
            (Bands{{"ColHead", 0}, {"ListFoot", kColHead}, {"PageFoot", kFooterTop}}));
}

// The rows exactly use up page 1, so the break is caused by the list footer. By then the table has
// moved past its last record, and the handler can tell from Eof that no row will follow. A
// suppressed header gives its space back, which puts the list footer at 0.
TEST(PageFlow, ColumnHeaderSuppressedByItsBeforePrintLeavesTheFooterAtTheTop) {
  ListReport report;
  report.LoadRows(kRowsOnFirstPage);
  // As the layouts do: no continuation header once the list is at its end.
  report.BandByName("ColHead").BeforePrint = [&report](Band&, bool& printBand) {
    if (report.table.Eof()) printBand = false;
  };
  const RenderedReport pages = report.Run();

  ASSERT_EQ(pages.pages.size(), 2u);
  EXPECT_EQ(BandsOf(pages.pages[1]), (Bands{{"ListFoot", 0}, {"PageFoot", kFooterTop}}));
}

// The break comes when r22 does not fit, and the cursor already stands on that record while the
// column header is raised. RecNo counts from zero, so r22 is seen as 21. The single entry also
// shows that the header is raised for page 2 but not for page 1. A handler may thus read the
// coming row from the table.
TEST(PageFlow, ColumnHeaderSeesTheRecordThatDidNotFit) {
  ListReport report;
  report.LoadRows(kRowsOnFirstPage + 1);
  std::vector<std::size_t> recordsSeen;
  report.BandByName("ColHead").BeforePrint = [&](Band&, bool&) {
    recordsSeen.push_back(report.table.RecNo());
  };
  report.Run();
  EXPECT_EQ(recordsSeen, std::vector<std::size_t>{static_cast<std::size_t>(kRowsOnFirstPage)});
  EXPECT_TRUE(report.table.Eof());
}

// Without the list header the rows start right below the title at 508. Skipping r2 closes the gap:
// r3 is drawn at 614 and the list footer at 720. The list still steps past the skipped record.
TEST(PageFlow, SkippedBandsTakeNoSpace) {
  ListReport report;
  report.LoadRows(3);
  report.BandByName("ListHead").BeforePrint = [](Band&, bool& printBand) { printBand = false; };
  report.BandByName("Rows").BeforePrint = [&report](Band& band, bool& printBand) {
    EXPECT_EQ(band.Name(), "Rows");
    // LoadRows writes the row texts to column 7. The handler runs with the cursor on the record
    // about to be printed, so it can decide row by row.
    if (report.table.FieldValue(7) == "r2") printBand = false;
  };
  const RenderedReport pages = report.Run();

  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(BandsOf(pages.pages[0]), (Bands{{"Title", 0},
                                            {"Rows", kTitle},
                                            {"Rows", kTitle + kRow},
                                            {"ListFoot", kTitle + 2 * kRow},
                                            {"PageFoot", kFooterTop}}));
  EXPECT_EQ(TextsOf(pages.pages[0], "RowCell"), (std::vector<std::string>{"r1", "r3"}));
}

// 22 rows are one more than fit above the footer area, so the list runs on to a second page. Page
// 1 then ends with a row, and the page number disappears along with the band that holds it.
TEST(PageFlow, SkippedPageFooterKeepsItsAreaFree) {
  ListReport report;
  report.LoadRows(kRowsOnFirstPage + 1);
  report.BandByName("PageFoot").BeforePrint = [](Band&, bool& printBand) { printBand = false; };
  const RenderedReport pages = report.Run();

  ASSERT_EQ(pages.pages.size(), 2u);
  EXPECT_EQ(BandsOf(pages.pages[0]).back().first, "Rows");
  EXPECT_EQ(TextsOf(pages.pages[0], "PageNo").size(), 0u);
}

// Bands taller than the space a page has for them: each is placed on a page
// of its own (cut off at the page-footer area) and the run goes on.
struct TallBandCase {
  // The pages field lists the expected bands of each page in order. cutPage is an index into it,
  // counted from 0, and cutBand names the band on that page which is cut.
  const char* what;
  ListSizes sizes;
  int rows;
  std::size_t cutPage;
  std::string_view cutBand;
  std::vector<Bands> pages;
};

// GoogleTest finds this function through the parameter's namespace and prints the description with
// a failure, instead of the bytes of the struct.
void PrintTo(const TallBandCase& c, std::ostream* out) { *out << c.what; }

class TallBand : public ::testing::TestWithParam<TallBandCase> {};

TEST_P(TallBand, GoesOnAFreshPageAndIsCutAtThePageFooter) {
  const TallBandCase& c = GetParam();
  ListReport report(c.sizes);
  report.LoadRows(c.rows);
  const RenderedReport pages = report.Run();

  ASSERT_EQ(pages.pages.size(), c.pages.size());
  for (std::size_t i = 0; i < c.pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_EQ(BandsOf(pages.pages[i]), c.pages[i]);
    for (const DrawItem& item : pages.pages[i].items) {
      // The page footer's own items lie below the line by design, so they are left out of the
      // check.
      if (item.band != "PageFoot") {
        EXPECT_LE(item.y + item.h, kFooterTop) << item.name;
      }
    }
  }
  // The cut band: what starts below the cut is left out, what crosses it ends there.
  const Page& cutPage = pages.pages[c.cutPage];
  // The pointers refer to items of the rendered report above, which stays unchanged until the test
  // ends.
  std::vector<const DrawItem*> cutBand;
  for (const DrawItem& item : cutPage.items) {
    if (item.band == c.cutBand) cutBand.push_back(&item);
  }
  // Without this check a misspelt band name would leave the loop below with nothing to test, and
  // the case would pass.
  ASSERT_FALSE(cutBand.empty());
  for (const DrawItem* item : cutBand) {
    // The end label starts 20 layout pixels above the bottom of its band, which is below the cut
    // in these cases, so it must be missing altogether. The box spans the full height of the band,
    // so it is kept and shortened to end exactly at the footer area.
    EXPECT_FALSE(item->name.ends_with("End")) << item->name;
    if (item->name.ends_with("Box")) {
      EXPECT_EQ(item->y + item->h, kFooterTop);
    }
  }
}

// Only one height is changed, so the constants for the other bands still hold in the expected
// pages.
ListSizes WithTitle(int px) {
  ListSizes s;
  s.title = px;
  return s;
}
ListSizes WithListFoot(int px) {
  ListSizes s;
  s.listFoot = px;
  return s;
}

// At 508 tenths for 192 pixels, a band of 1200 pixels is about 3175 tenths high, more than the
// 2867 of an empty page. One of 1050 pixels is about 2778: it would fit an empty page, but not
// under a column header of 265. Had the run kept looking for a page with enough room, it would
// never find one, so after one new page the band is placed and cut.
INSTANTIATE_TEST_SUITE_P(
    PageFlow, TallBand,
    ::testing::Values(
        // The first band of the report: it stays on page 1.
        TallBandCase{"title taller than a page",
                     WithTitle(1200),
                     1,
                     0,
                     "Title",
                     {{{"Title", 0}, {"PageFoot", kFooterTop}},
                      {{"ColHead", 0},
                       {"ListHead", kColHead},
                       {"Rows", kColHead + kListHead},
                       {"ListFoot", kColHead + kListHead + kRow},
                       {"PageFoot", kFooterTop}}}},
        // Taller than a whole page: moved to a new page, then cut.
        TallBandCase{"footer taller than a page",
                     WithListFoot(1200),
                     2,
                     1,
                     "ListFoot",
                     {{{"Title", 0},
                       {"ListHead", kTitle},
                       {"Rows", kTitle + kListHead},
                       {"Rows", kTitle + kListHead + kRow},
                       {"PageFoot", kFooterTop}},
                      {{"ColHead", 0}, {"ListFoot", kColHead}, {"PageFoot", kFooterTop}}}},
        // Fits an empty page but not below the column header: one new page only.
        TallBandCase{"footer taller than a page less its column header",
                     WithListFoot(1050),
                     1,
                     1,
                     "ListFoot",
                     {{{"Title", 0},
                       {"ListHead", kTitle},
                       {"Rows", kTitle + kListHead},
                       {"PageFoot", kFooterTop}},
                      {{"ColHead", 0}, {"ListFoot", kColHead}, {"PageFoot", kFooterTop}}}}),
    [](const ::testing::TestParamInfo<TallBandCase>& param) {
      // Test names may contain only letters, digits and underscores, so "title taller than a page"
      // becomes "title_taller_than_a_page". The descriptions must stay distinct after this
      // replacement, because names in a suite have to be unique.
      std::string name = param.param.what;
      for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace billprint::testing
