// SPDX-License-Identifier: Apache-2.0
// The pre-printed form statement laid out from real GBK job files: only the
// job's values, each at its fixed place on every sheet, and the page flow of
// the transaction rows. Expected places are the stationery's, in tenths of a
// millimetre from the top-left corner of the band or the sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/page_json.h"
#include "tests/layouts/layout_test_support.h"

namespace billprint {
namespace {

using testing::LayoutRun;

constexpr int kDetailTop = 661;  // below the mailing block
constexpr int kRowsTop = 1759;   // first transaction row, on every page
constexpr int kRowHeight = 58;
constexpr int kCellDown = 11;  // cell top below its row's top

// A value of the header record on its two labels: page 1 (detail band) and
// later pages (continuation header).
struct ValuePlace {
  int field;
  const char* page1;
  int topInDetail;
  const char* later;
  int topOnLaterPages;
  int left;
};

// clang-format off
const ValuePlace kValuePlaces[] = {
    // field  page 1        top  later pages   top   left
    {7,       "qrlblCust",  116, "QRLabel21",   778,  302},
    {10,      "QRLabel1",   405, "QRLabel11",  1066,  635},
    {14,      "QRLabel2",   513, "QRLabel12",  1175,  635},
    {16,      "QRLabel3",   630, "QRLabel13",  1291,  635},
    {17,      "QRLabel4",   751, "QRLabel14",  1413,  635},
    {19,      "QRLabel5",   868, "QRLabel15",  1529,  635},
    {27,      "QRLabel6",   405, "QRLabel16",  1066, 1508},
    {13,      "QRLabel7",   513, "QRLabel17",  1175, 1508},
    {11,      "QRLabel8",   630, "QRLabel18",  1291, 1508},
    {15,      "QRLabel9",   751, "QRLabel19",  1413, 1508},
    {38,      "QRLabel10",  868, "QRLabel20",  1529, 1508},
};

// The nine cells of a transaction row and the record field each shows.
struct RowCell {
  const char* name;
  int left;
  int width;
  int field;
};

const RowCell kRowCells[] = {
    {"QRDBText1",  198, 135,  2}, {"QRDBText2",  331, 135,  7}, {"QRDBText3",  463, 180, 11},
    {"QRDBText4",  640, 222,  9}, {"QRDBText5",  860, 172, 16}, {"QRDBText6", 1029, 257, 14},
    {"QRDBText7", 1286, 246, 13}, {"QRDBText8", 1532, 180, 15}, {"QRDBText9", 1712, 191, 17},
};
// clang-format on

const char* const kMailingLabels[] = {"LabZipCode",  "LabAddress1", "LabAddress2",
                                      "LabAddress3", "LabSJRName1", "LabSJRName2"};

std::string ReadFixture(const std::string& name) {
  std::ifstream file(std::string(BILLPRINT_LAYOUT_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The 30-transaction fixture with only its first `trades` transaction records.
std::string JobWithTrades(int trades) {
  std::string job;
  int kept = 0;
  for (const std::string& line : SplitLines(ReadFixture("preprinted-30-trades.job"))) {
    if (line.size() >= 2 && line[1] == '3' && kept++ >= trades) continue;
    job += line + "\r\n";
  }
  return job;
}

std::string PagesJson(const RenderedReport& report) {
  std::ostringstream json;
  WritePagesJson(report, json);
  return json.str();
}

bool HasBand(const LayoutRun& run, int page, std::string_view band) {
  const auto& items = run.Report().pages.at(static_cast<std::size_t>(page - 1)).items;
  return std::any_of(items.begin(), items.end(),
                     [band](const DrawItem& item) { return item.band == band; });
}

struct HeaderCase {
  const char* fixture;
  int fields;  // fields in the header record; the final one is the last-field value
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.fixture; }

class PreprintedHeader : public ::testing::TestWithParam<HeaderCase> {};

// Each bound field shows bare on its two labels while the record reaches it;
// the labels of fields it lacks stay blank; the final field always shows on
// the labels of field 38, whatever its number.
TEST_P(PreprintedHeader, ValuesShowOnBothLabelsOfTheirField) {
  const HeaderCase& c = GetParam();
  LayoutRun run(c.fixture);
  ASSERT_EQ(run.PageCount(), 2);  // 16 transactions: page 2 has the continuation header
  for (const ValuePlace& place : kValuePlaces) {
    std::string expected;
    if (place.field == 38) {
      expected = run.HeaderField(c.fields);
    } else if (place.field < c.fields) {
      expected = run.HeaderField(place.field) + (place.field == 7 ? " :" : "");
    }
    EXPECT_EQ(run.Text(1, place.page1), expected) << place.page1;
    EXPECT_EQ(run.Text(2, place.later), expected) << place.later;
    EXPECT_TRUE(run.All(1, place.later).empty()) << place.later;
    EXPECT_TRUE(run.All(2, place.page1).empty()) << place.page1;
  }
  EXPECT_EQ(run.Text(1, "LabZipCode"), run.HeaderField(6));
  EXPECT_FALSE(run.Text(1, "LabAddress1").empty());
  EXPECT_FALSE(run.Text(1, "LabSJRName1").empty());
}

INSTANTIATE_TEST_SUITE_P(Records, PreprintedHeader,
                         ::testing::Values(HeaderCase{"preprinted-header-40.job", 40},
                                           HeaderCase{"preprinted-header-38.job", 38},
                                           HeaderCase{"preprinted-header-20.job", 20},
                                           HeaderCase{"preprinted-header-10.job", 10},
                                           // field 7 is the final field: no investor line
                                           HeaderCase{"preprinted-header-7.job", 7}));

TEST(PreprintedForm, HeaderFieldsLandOnTheirLabels) {
  // Spot checks against the job text itself, so that a mix-up of two
  // neighbouring field numbers cannot hide behind the test's own reading.
  LayoutRun run("preprinted-header-40.job");
  EXPECT_EQ(run.Text(1, "qrlblCust"), "汪刚 :");
  EXPECT_EQ(run.Text(1, "QRLabel1"), "391086042951");
  EXPECT_EQ(run.Text(1, "QRLabel8"), "T3298146127");
  EXPECT_EQ(run.Text(1, "QRLabel2"), "654723.06");
  EXPECT_EQ(run.Text(1, "LabZipCode"), "518711");
}

struct NoHeaderCase {
  const char* kindLine;
  const char* lastField;  // the kind line without its final byte, trimmed
};

void PrintTo(const NoHeaderCase& c, std::ostream* out) { *out << '"' << c.kindLine << '"'; }

class PreprintedNoHeader : public ::testing::TestWithParam<NoHeaderCase> {};

// Without a header record the kind line is split in its place: it yields only
// a last-field value. The mailing block keeps its design captions, every
// value label stays blank and the investor line prints nothing.
TEST_P(PreprintedNoHeader, KindLineFeedsOnlyTheLastFieldLabels) {
  std::string job = std::string(GetParam().kindLine) + "\r\n0\r\n\r\n\r\n";
  for (const std::string& line : SplitLines(JobWithTrades(16))) {
    if (line.size() >= 2 && line[1] == '3') job += line + "\r\n";
  }
  LayoutRun run = LayoutRun::FromText(job);
  ASSERT_EQ(run.PageCount(), 2);
  for (const char* label : kMailingLabels) EXPECT_EQ(run.Text(1, label), label);
  for (const ValuePlace& place : kValuePlaces) {
    const std::string expected = place.field == 38 ? GetParam().lastField : "";
    EXPECT_EQ(run.Text(1, place.page1), expected) << place.page1;
    EXPECT_EQ(run.Text(2, place.later), expected) << place.later;
  }
  EXPECT_EQ(run.All(1, "QRDBText1").size(), 15u);
}

INSTANTIATE_TEST_SUITE_P(KindLines, PreprintedNoHeader,
                         ::testing::Values(NoHeaderCase{"0", ""}, NoHeaderCase{"0 \t ", "0"}));

TEST(PreprintedForm, EveryValueStandsAtTheSamePlaceOnEverySheet) {
  LayoutRun run("preprinted-header-40.job");
  ASSERT_EQ(run.PageCount(), 2);
  for (const ValuePlace& place : kValuePlaces) {
    const DrawItem& first = run.Item(1, place.page1);
    const DrawItem& later = run.Item(2, place.later);
    EXPECT_EQ(first.x, place.left) << place.page1;
    EXPECT_EQ(later.x, place.left) << place.later;
    EXPECT_EQ(first.y, kDetailTop + place.topInDetail) << place.page1;
    EXPECT_EQ(later.y, place.topOnLaterPages) << place.later;
    // The same design pixel on both sheets; the bands' own rounding to
    // tenths of a millimetre may part them by one tenth.
    EXPECT_LE(std::abs(first.y - later.y), 1) << place.page1;
    EXPECT_EQ(first.h, 37);
    EXPECT_EQ(first.size, 10);
    EXPECT_EQ(first.align, Align::Left);
    EXPECT_FALSE(first.bold);
  }
  // Rows start at the same height below the mailing block and below the
  // continuation header.
  EXPECT_EQ(run.Item(1, "QRDBText1").y, kRowsTop + kCellDown);
  EXPECT_EQ(run.Item(2, "QRDBText1").y, kRowsTop + kCellDown);
}

TEST(PreprintedForm, MailingBlockStandsWhereTheEnvelopeWindowIs) {
  LayoutRun run("preprinted-30-trades.job");
  const int addressTops[] = {344, 381, 418};  // LabAddress1..3 at 130, 144, 158 px
  const int addressTopsPx[] = {130, 144, 158};
  EXPECT_EQ(run.Item(1, "LabZipCode").x, 238);
  EXPECT_EQ(run.Item(1, "LabZipCode").y, 307);
  int last = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "LabAddress" + std::to_string(i + 1);
    if (run.Text(1, name).empty()) break;
    EXPECT_EQ(run.Item(1, name).x, 238) << name;
    EXPECT_EQ(run.Item(1, name).y, addressTops[i]) << name;
    last = i;
  }
  // The name labels stand one pixel under the last address line in use.
  const int name1Px = addressTopsPx[last] + 14 + 1;
  EXPECT_EQ(run.ComponentTopPx("LabSJRName1"), name1Px);
  EXPECT_EQ(run.ComponentTopPx("LabSJRName2"), name1Px + 14 + 1);
  EXPECT_EQ(run.Item(1, "LabSJRName1").x, 238);
}

TEST(PreprintedForm, TransactionRowsShowNineValuesInSmallCentredCells) {
  LayoutRun run("preprinted-30-trades.job");
  const auto rows = run.Rows('3');
  ASSERT_EQ(rows.size(), 30u);
  for (const RowCell& cell : kRowCells) {
    std::size_t r = 0;
    for (int page = 1; page <= run.PageCount(); ++page) {
      const auto cells = run.All(page, cell.name);
      for (std::size_t i = 0; i < cells.size(); ++i, ++r) {
        ASSERT_LT(r, rows.size()) << cell.name;
        EXPECT_EQ(run.Utf8(cells[i]->text), rows[r][static_cast<std::size_t>(cell.field - 1)])
            << cell.name << " row " << r;
        EXPECT_EQ(cells[i]->band, "QRBand4");
        EXPECT_EQ(cells[i]->kind, ItemKind::DbText);
        EXPECT_EQ(cells[i]->x, cell.left) << cell.name;
        EXPECT_EQ(cells[i]->w, cell.width) << cell.name;
        EXPECT_EQ(cells[i]->y, kRowsTop + static_cast<int>(i) * kRowHeight + kCellDown);
        EXPECT_EQ(cells[i]->h, 37);
        EXPECT_EQ(cells[i]->size, 8);
        EXPECT_EQ(cells[i]->align, Align::Center);
      }
    }
    EXPECT_EQ(r, rows.size()) << cell.name;
  }
}

// Stationery carries the values and nothing else: no captions, rules, boxes
// or page numbers, no design placeholder, and none of the holding records
// (which are loaded, as in every layout, and shown nowhere).
TEST(PreprintedForm, PrintsOnlyTheHeaderValuesAndTransactionRows) {
  LayoutRun run("preprinted-30-trades.job");
  std::set<std::string> header;
  for (int field : {6, 10, 11, 13, 14, 15, 16, 17, 19, 27}) header.insert(run.HeaderField(field));
  header.insert(run.HeaderField(7) + " :");
  header.insert(run.HeaderField(40));  // the final field, on the labels of field 38
  std::string address = run.HeaderField(5);
  address.erase(std::remove(address.begin(), address.end(), ' '), address.end());
  const std::string name = run.HeaderField(4);
  std::set<std::string> rowValues;
  for (const auto& row : run.Rows('3')) {
    for (const RowCell& cell : kRowCells)
      rowValues.insert(row[static_cast<std::size_t>(cell.field - 1)]);
  }

  for (int page = 1; page <= run.PageCount(); ++page) {
    for (const DrawItem& item : run.Report().pages[static_cast<std::size_t>(page - 1)].items) {
      const std::string text = run.Utf8(item.text);
      EXPECT_NE(item.kind, ItemKind::Shape) << item.name;
      EXPECT_NE(item.kind, ItemKind::SysData) << item.name;
      EXPECT_EQ(item.fill, Fill::White) << item.name;
      EXPECT_FALSE(text.empty()) << item.name;
      const std::string_view itemName = item.name;
      if (item.kind == ItemKind::DbText) {
        EXPECT_TRUE(rowValues.contains(text)) << item.name << ": " << text;
      } else if (itemName.starts_with("LabAddress")) {
        EXPECT_NE(address.find(text), std::string::npos) << item.name << ": " << text;
      } else if (itemName.starts_with("LabSJRName")) {
        EXPECT_NE(name.find(text), std::string::npos) << item.name << ": " << text;
      } else {
        EXPECT_TRUE(header.contains(text)) << item.name << ": " << text;
      }
    }
  }
}

struct FlowCase {
  int trades;
  std::vector<int> rowsPerPage;  // a 0 after the first page: the group footer alone
};

void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.trades << " transactions"; }

class PreprintedPageFlow : public ::testing::TestWithParam<FlowCase> {};

// A page holds 15 rows. The group footer that closes the list needs room for
// itself: below 14 or 15 rows it moves to a page of its own, which shows
// nothing, not even the continuation header.
TEST_P(PreprintedPageFlow, RowsFillPagesAndTheGroupFooterFollows) {
  const FlowCase& c = GetParam();
  LayoutRun run = LayoutRun::FromText(JobWithTrades(c.trades));
  ASSERT_EQ(run.PageCount(), static_cast<int>(c.rowsPerPage.size()));
  const auto rows = run.Rows('3');
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.trades));
  std::size_t next = 0;
  for (int page = 1; page <= run.PageCount(); ++page) {
    const int expected = c.rowsPerPage[static_cast<std::size_t>(page - 1)];
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_EQ(run.Report().pages[static_cast<std::size_t>(page - 1)].number, page);
    const auto cells = run.All(page, "QRDBText3");
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(expected));
    for (std::size_t i = 0; i < cells.size(); ++i, ++next) {
      EXPECT_EQ(run.Utf8(cells[i]->text), rows[next][10]);
      EXPECT_EQ(cells[i]->y, kRowsTop + static_cast<int>(i) * kRowHeight + kCellDown);
    }
    EXPECT_EQ(HasBand(run, page, "QRBand2"), page == 1);
    EXPECT_EQ(HasBand(run, page, "QRBand1"), page == 1);
    EXPECT_EQ(HasBand(run, page, "QRBand6"), page > 1 && expected > 0);
    if (page > 1 && expected == 0) {
      EXPECT_TRUE(run.Report().pages[static_cast<std::size_t>(page - 1)].items.empty());
    }
    if (page > 1 && expected > 0) {
      EXPECT_EQ(run.Text(page, "QRLabel11"), run.HeaderField(10));
      EXPECT_EQ(run.Text(page, "QRLabel21"), run.HeaderField(7) + " :");
    }
  }
  EXPECT_EQ(next, rows.size());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Transactions, PreprintedPageFlow, ::testing::Values(
    FlowCase{0,  {0}},           // one row of blank cells, then the group footer
    FlowCase{1,  {1}},
    FlowCase{13, {13}},          // room left for the group footer
    FlowCase{14, {14, 0}},
    FlowCase{15, {15, 0}},
    FlowCase{16, {15, 1}},       // the 16th row below the continuation header
    FlowCase{28, {15, 13}},
    FlowCase{29, {15, 14, 0}},
    FlowCase{30, {15, 15, 0}}),
    [](const ::testing::TestParamInfo<FlowCase>& param) {
      return std::to_string(param.param.trades) + "Transactions";
    });
// clang-format on

TEST(PreprintedForm, EmptyTransactionTableGivesOnePageWithTheValues) {
  LayoutRun run = LayoutRun::FromText(JobWithTrades(0));
  ASSERT_EQ(run.PageCount(), 1);
  EXPECT_EQ(run.Text(1, "QRLabel1"), run.HeaderField(10));
  EXPECT_EQ(run.Text(1, "qrlblCust"), run.HeaderField(7) + " :");
  for (const RowCell& cell : kRowCells) EXPECT_TRUE(run.All(1, cell.name).empty()) << cell.name;
}

// A print started from the preview is a second run of the same report.
TEST(PreprintedForm, SecondRunGivesTheSamePages) {
  for (const char* fixture : {"preprinted-30-trades.job", "preprinted-header-7.job"}) {
    LayoutRun run(fixture);
    EXPECT_EQ(PagesJson(run.RunAgain()), PagesJson(run.Report())) << fixture;
  }
}

}  // namespace
}  // namespace billprint
