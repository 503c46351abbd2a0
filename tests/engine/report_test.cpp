// SPDX-License-Identifier: Apache-2.0
// A report made from its design, its lookups, and the events of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk_codec.h"
#include "common/billprint_error.h"
#include "tests/engine/list_report.h"

namespace billprint::testing {
namespace {

// The design gives its texts in UTF-8, while the report holds them in GBK. Comparing with
// Utf8ToGbk checks that the conversion was done once, for captions as well as for the title.
TEST(Report, HoldsTitleAndDesignCaptionsAsGbk) {
  ListReport report;
  EXPECT_EQ(report.Title(), Utf8ToGbk("测试报表"));
  EXPECT_EQ(report.ComponentByName("FootLabel").Caption(), Utf8ToGbk("重要提示"));
  EXPECT_EQ(report.Run().title, Utf8ToGbk("测试报表"));
}

TEST(Report, BandsAndComponentsFollowTheDesignOrder) {
  ListReport report;
  std::vector<std::string> bands;
  for (const auto& band : report.Bands()) bands.emplace_back(band->Name());
  EXPECT_EQ(bands, (std::vector<std::string>{"Title", "ColHead", "ListHead", "Rows", "ListFoot",
                                             "PageFoot"}));
  const auto& rows = report.BandByName("Rows").Components();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]->Name(), "RowCell");
  // Compares addresses: the lookup gives the very object the band holds, so a change made through
  // it reaches what is drawn.
  EXPECT_EQ(&report.ComponentByName("RowCell"), rows[2].get());
  EXPECT_EQ(report.BandByName("Rows").Type(), BandType::SubDetail);
  // The height stays in layout pixels here; the same row measures 106 tenths on a page.
  EXPECT_EQ(report.BandByName("Rows").Height(), 40);
}

// A missing name throws instead of giving an empty result. Bands and components are looked up
// separately, so the name of a band does not count as a component.
TEST(Report, LookingUpAMissingNameThrows) {
  ListReport report;
  EXPECT_THROW(report.BandByName("QRBand99"), BillprintError);
  EXPECT_THROW(report.ComponentByName("Rows"), BillprintError);  // a band, not a component
  EXPECT_THROW(report.ComponentByName(""), BillprintError);
}

// SetDataField resolves the column at once, against the data set the cell has at that moment. The
// data set must therefore be set first, as Bind does; otherwise the column is 0, which stands for
// none. An unknown field also gives 0 and replaces the column found before it.
TEST(Report, DataFieldIsLookedUpInTheDataSetGivenBeforeIt) {
  ListReport report;
  Component& cell = report.ComponentByName("RowCell");
  cell.SetDataField("c_col7");
  EXPECT_EQ(cell.DataColumn(), 0) << "no data set yet";

  report.Bind(report.table, "c_col1");
  const std::pair<const char*, int> cases[] = {{"c_col7", 7}, {"c_col40", 40}, {"c_col1", 1},
                                               {"c_col41", 0}, {"name", 0}};
  for (const auto& [field, column] : cases) {
    cell.SetDataField(field);
    EXPECT_EQ(cell.DataColumn(), column) << field;
  }
}

TEST(Report, EveryRunRaisesBeforePrintOnceAndStartsAfresh) {
  ListReport report;
  report.LoadRows(30);
  int captionRuns = 0;
  report.onBeforePrint = [&](bool&) {
    // The handler runs before the bands are drawn, so the caption set here already appears on page
    // 1 of the same run.
    report.ComponentByName("TitleLabel").SetCaption("run " + std::to_string(++captionRuns));
  };
  const RenderedReport first = report.Run();
  report.table.First();
  report.table.Next();  // wherever the cursor is, a run starts at the first record
  const RenderedReport second = report.Run();

  EXPECT_EQ(report.beforePrintRuns, 2);
  ASSERT_EQ(first.pages.size(), second.pages.size());
  EXPECT_EQ(TextsOf(first.pages[0], "TitleLabel"), std::vector<std::string>{"run 1"});
  EXPECT_EQ(TextsOf(second.pages[0], "TitleLabel"), std::vector<std::string>{"run 2"});
  // 30 rows take two pages, so the comparison also covers a page break, and the page numbers must
  // begin at 1 again in the second run.
  for (std::size_t i = 0; i < first.pages.size(); ++i) {
    EXPECT_EQ(BandsOf(first.pages[i]), BandsOf(second.pages[i]));
    EXPECT_EQ(TextsOf(first.pages[i], "RowCell"), TextsOf(second.pages[i], "RowCell"));
    EXPECT_EQ(TextsOf(second.pages[i], "PageNo"), std::vector<std::string>{std::to_string(i + 1)});
  }
  EXPECT_TRUE(report.table.Eof());  // a list leaves its table at the end
}

// Clearing the flag stops the run before its first band: no page is made, and the title's own
// handler is not called either.
TEST(Report, ClearingPrintReportGivesNoPages) {
  ListReport report;
  report.LoadRows(3);
  bool bandRaised = false;
  report.BandByName("Title").BeforePrint = [&](Band&, bool&) { bandRaised = true; };
  report.onBeforePrint = [](bool& printReport) { printReport = false; };
  EXPECT_TRUE(report.Run().pages.empty());
  EXPECT_FALSE(bandRaised);
}

TEST(Report, StreamedPagesAreTheCollectedPages) {
  ListReport report;
  report.LoadRows(100);
  const RenderedReport collected = report.Run();
  std::vector<std::vector<std::pair<std::string, int>>> streamed;
  // The bands are read inside the callback, while the page is at hand, and only this summary is
  // kept for the comparison.
  report.Run([&](Page& page) { streamed.push_back(BandsOf(page)); });
  ASSERT_EQ(streamed.size(), collected.pages.size());
  for (std::size_t i = 0; i < streamed.size(); ++i) {
    EXPECT_EQ(streamed[i], BandsOf(collected.pages[i]));
  }
}

// Counts the calls of the after-print hook, which a report overrides to act once printing is done.
class AfterPrintReport : public ListReport {
 public:
  int afterPrints = 0;

 protected:
  void QuickRepAfterPrint() override { ++afterPrints; }
};

// Rendering pages does not mean they were printed, so Run leaves the hook alone. It is reached
// only through AfterPrint, which the caller has to invoke itself.
TEST(Report, AfterPrintIsRaisedOnlyWhenThePrinterSideSaysSo) {
  AfterPrintReport report;
  report.Run();
  EXPECT_EQ(report.afterPrints, 0);
  report.AfterPrint();
  EXPECT_EQ(report.afterPrints, 1);
}

}  // namespace
}  // namespace billprint::testing
