// SPDX-License-Identifier: Apache-2.0
// The pre-printed form's alignment page: a box at each place where layout "0"
// prints a value, at the stationery's figures (tenths of a millimetre from
// the sheet's top-left corner) and where a real run of the layout draws.
#include "layouts/alignment_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/gbk_codec.h"
#include "tests/layouts/layout_test_support.h"

namespace billprint {
namespace {

using testing::LayoutRun;

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};

struct StationeryPlace {
  const char* name;
  int row;  // -1: a label; else the transaction row
  Rect place;
};

// The stationery's places on page 1: the mailing block (title band at 0),
// the investor line and the value block (detail band at 66.1 mm), and the
// cells of the first rows (from 175.9 mm, 5.8 mm apart, 1.1 mm down).
// clang-format off
const StationeryPlace kPlaces[] = {
    {"LabZipCode",  -1, {238,  307, 188, 37}},
    {"LabAddress1", -1, {238,  344, 206, 37}},
    {"LabAddress2", -1, {238,  381, 206, 37}},
    {"LabAddress3", -1, {238,  418, 206, 37}},
    {"LabSJRName1", -1, {238,  458, 206, 37}},
    {"LabSJRName2", -1, {238,  497, 206, 37}},
    {"qrlblCust",   -1, {302,  777, 169, 37}},
    {"QRLabel1",    -1, {635, 1066, 151, 37}},
    {"QRLabel2",    -1, {635, 1174, 151, 37}},
    {"QRLabel3",    -1, {635, 1291, 151, 37}},
    {"QRLabel4",    -1, {635, 1412, 151, 37}},
    {"QRLabel5",    -1, {635, 1529, 151, 37}},
    {"QRLabel6",    -1, {1508, 1066, 151, 37}},
    {"QRLabel7",    -1, {1508, 1174, 151, 37}},
    {"QRLabel8",    -1, {1508, 1291, 151, 37}},
    {"QRLabel9",    -1, {1508, 1412, 151, 37}},
    {"QRLabel10",   -1, {1508, 1529, 151, 37}},
    {"QRDBText1",    0, {198,  1770, 135, 37}},
    {"QRDBText2",    0, {331,  1770, 135, 37}},
    {"QRDBText3",    0, {463,  1770, 180, 37}},
    {"QRDBText4",    0, {640,  1770, 222, 37}},
    {"QRDBText5",    0, {860,  1770, 172, 37}},
    {"QRDBText6",    0, {1029, 1770, 257, 37}},
    {"QRDBText7",    0, {1286, 1770, 246, 37}},
    {"QRDBText8",    0, {1532, 1770, 180, 37}},
    {"QRDBText9",    0, {1712, 1770, 191, 37}},
    {"QRDBText1",    1, {198,  1828, 135, 37}},
    {"QRDBText9",    1, {1712, 1828, 191, 37}},
    {"QRDBText1",    2, {198,  1886, 135, 37}},
    {"QRDBText5",    2, {860,  1886, 172, 37}},
    {"QRDBText9",    2, {1712, 1886, 191, 37}},
};
// clang-format on

// Within 0.1 mm of the stationery's figure.
void ExpectNear(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1) << what;
  EXPECT_NEAR(actual.y, expected.y, 1) << what;
  EXPECT_NEAR(actual.w, expected.w, 1) << what;
  EXPECT_NEAR(actual.h, expected.h, 1) << what;
}

const FramedPlace* FindPlace(const std::vector<FramedPlace>& places, std::string_view name,
                             int row) {
  for (const FramedPlace& place : places) {
    if (place.name == name && place.row == row) return &place;
  }
  return nullptr;
}

// The rectangle the four lines of a box enclose, by the box's name and row.
std::map<std::pair<std::string, int>, Rect> Boxes(const Page& page) {
  std::map<std::pair<std::string, int>, std::vector<const DrawItem*>> lines;
  std::map<std::string, int> seen;
  for (const DrawItem& item : page.items) {
    if (item.band != "boxes" || item.kind != ItemKind::Shape) continue;
    const int row = seen[std::string(item.name)]++ / 4;  // four lines a box
    lines[{std::string(item.name), item.name.rfind("QRDBText", 0) == 0 ? row : -1}].push_back(
        &item);
  }
  std::map<std::pair<std::string, int>, Rect> boxes;
  for (const auto& [key, box] : lines) {
    EXPECT_EQ(box.size(), 4u) << key.first;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    for (const DrawItem* line : box) {
      EXPECT_TRUE(line->w == 0 || line->h == 0) << key.first << ": a line";
      left = std::min(left, line->x);
      top = std::min(top, line->y);
      right = std::max(right, line->x + line->w);
      bottom = std::max(bottom, line->y + line->h);
    }
    boxes[key] = Rect{left, top, right - left, bottom - top};
  }
  return boxes;
}

TEST(AlignmentPageTest, FramesEachPlaceAtTheStationerysFigures) {
  const std::vector<FramedPlace> places = PreprintedFormPlaces();
  for (const StationeryPlace& expected : kPlaces) {
    const FramedPlace* place = FindPlace(places, expected.name, expected.row);
    ASSERT_NE(place, nullptr) << expected.name << " row " << expected.row;
    ExpectNear(Rect{place->x, place->y, place->w, place->h}, expected.place,
               std::string(expected.name) + " row " + std::to_string(expected.row));
  }
  // Mailing block, investor line, ten values, nine cells in each row.
  EXPECT_EQ(places.size(), 6u + 1u + 10u + 9u * kAlignmentRows);
}

TEST(AlignmentPageTest, BoxesAndNamesStandWhereTheLayoutDraws) {
  // A real statement of layout "0" with rows enough: every value label and
  // every cell of the first rows starts at its box's top-left corner; cells
  // and rows fill their boxes exactly.
  const LayoutRun run("preprinted-30-trades.job");
  const std::map<std::pair<std::string, int>, Rect> boxes =
      Boxes(PreprintedFormAlignmentPage({}).pages.at(0));
  EXPECT_EQ(boxes.size(), PreprintedFormPlaces().size());
  for (const FramedPlace& place : PreprintedFormPlaces()) {
    const std::string name(place.name);
    const auto box = boxes.find({name, place.row});
    ASSERT_NE(box, boxes.end()) << name;
    EXPECT_EQ(box->second, (Rect{place.x, place.y, place.w, place.h})) << name;
    if (name.rfind("Lab", 0) == 0) continue;  // the mailing block moves with the address
    const std::vector<const DrawItem*> drawn = run.All(1, name);
    ASSERT_GT(static_cast<int>(drawn.size()), std::max(place.row, 0)) << name;
    const DrawItem& item = *drawn[static_cast<std::size_t>(std::max(place.row, 0))];
    EXPECT_EQ(item.x, place.x) << name;
    EXPECT_EQ(item.y, place.y) << name;
    if (item.kind == ItemKind::DbText) {
      EXPECT_EQ(item.w, place.w) << name;
      EXPECT_EQ(item.h, place.h) << name;
    }
  }
  // The mailing block's first label does not move.
  EXPECT_EQ(run.Item(1, "LabZipCode").x, boxes.at({"LabZipCode", -1}).x);
  EXPECT_EQ(run.Item(1, "LabZipCode").y, boxes.at({"LabZipCode", -1}).y);
}

// A few names as the operator reads them on the stationery.
// clang-format off
const std::map<std::string, std::string> kChineseNames = {
    {"LabZipCode",  "邮编"},
    {"LabAddress2", "地址 2"},
    {"LabSJRName1", "姓名 1"},
    {"qrlblCust",   "投资者名称"},
    {"QRLabel1",    "基金账号"},
    {"QRLabel8",    "字段 11"},
    {"QRDBText1",   "申请日期"},
    {"QRDBText4",   "交易类型"},
    {"QRDBText9",   "销售机构"},
};
// clang-format on

TEST(AlignmentPageTest, NamesEachBoxInChineseInsideItAndCarriesTheNote) {
  const RenderedReport sheet = PreprintedFormAlignmentPage(
      AlignmentNote({"printer FormPrinter: moved x +1.5 mm, y -0.8 mm"}));
  ASSERT_EQ(sheet.pages.size(), 1u);
  EXPECT_EQ(sheet.pageWidth, 2100);
  EXPECT_EQ(sheet.pageHeight, 2970);
  const Page& page = sheet.pages[0];
  for (const FramedPlace& place : PreprintedFormPlaces()) {
    const std::string name(AlignmentFieldName(place.name));
    EXPECT_NE(name, place.name) << "a component's name on the sheet";
    if (const auto known = kChineseNames.find(std::string(place.name));
        known != kChineseNames.end()) {
      EXPECT_EQ(name, known->second) << place.name;
    }
    const auto named = std::find_if(page.items.begin(), page.items.end(), [&](const DrawItem& i) {
      return i.band == "boxes" && i.kind == ItemKind::Label && GbkToUtf8(i.text) == name &&
             i.y > place.y && i.y < place.y + place.h;
    });
    ASSERT_NE(named, page.items.end()) << place.name << " row " << place.row;
    EXPECT_GT(named->x, place.x) << place.name;
    EXPECT_LT(named->x + named->w, place.x + place.w) << place.name << ": the name fits";
  }
  std::string note;
  for (const DrawItem& item : page.items) {
    if (item.band == "note") note += GbkToUtf8(item.text) + "\n";
  }
  EXPECT_NE(note.find("对位页"), std::string::npos) << note;
  EXPECT_NE(note.find("printer FormPrinter: moved x +1.5 mm, y -0.8 mm"), std::string::npos)
      << note;
}

TEST(AlignmentPageTest, RulersMarkEveryMillimetreTenMillimetresInFromTheEdges) {
  const RenderedReport sheet = PreprintedFormAlignmentPage({});
  const Page& page = sheet.pages.at(0);
  std::vector<int> top, left;
  std::vector<std::string> figures;
  for (const DrawItem& item : page.items) {
    if (item.band != "ruler") continue;
    if (item.kind == ItemKind::Label) {
      figures.push_back(item.text);
    } else if (item.name == "top") {
      EXPECT_EQ(item.y, 100);
      EXPECT_EQ(item.w, 0);
      top.push_back(item.x);
    } else {
      EXPECT_EQ(item.x, 100);
      EXPECT_EQ(item.h, 0);
      left.push_back(item.y);
    }
  }
  // 10 to 200 mm across, 20 to 287 mm down (the corner is the top ruler's):
  // inside what any printer prints.
  ASSERT_EQ(top.size(), 191u);
  ASSERT_EQ(left.size(), 268u);
  for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i], static_cast<int>(i + 10) * 10);
  for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i], static_cast<int>(i + 20) * 10);
  // A mark's figure is its distance from the edge: 10 to 200 along the top,
  // 20 to 280 down the left.
  EXPECT_EQ(figures.size(), 20u + 27u);
  EXPECT_EQ(figures.front(), "10");
  EXPECT_EQ(figures.back(), "280");
}

TEST(AlignmentPageTest, TargetCrossStandsAtItsStatedPlaceClearOfTheBoxes) {
  const RenderedReport sheet = PreprintedFormAlignmentPage({});
  const Page& page = sheet.pages.at(0);
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  std::string said;
  for (const DrawItem& item : page.items) {
    if (item.band != "target") continue;
    if (item.kind == ItemKind::Label) {
      said = GbkToUtf8(item.text);
      continue;
    }
    left = std::min(left, item.x);
    top = std::min(top, item.y);
    right = std::max(right, item.x + item.w);
    bottom = std::max(bottom, item.y + item.h);
  }
  // The cross's centre is the middle of its extent: 105.0 mm, 148.5 mm.
  EXPECT_EQ((left + right) / 2, kTargetX);
  EXPECT_EQ((top + bottom) / 2, kTargetY);
  EXPECT_EQ(kTargetX, 1050);
  EXPECT_EQ(kTargetY, 1485);
  EXPECT_NE(said.find("105.0 mm"), std::string::npos) << said;
  EXPECT_NE(said.find("148.5 mm"), std::string::npos) << said;
  for (const FramedPlace& place : PreprintedFormPlaces()) {
    const bool apart =
        place.x + place.w < left || place.x > right || place.y + place.h < top || place.y > bottom;
    EXPECT_TRUE(apart) << place.name << " under the cross";
  }
}

TEST(AlignmentPageTest, ProcedureIsNumberedWithTheSignRuleAndAWorkedExample) {
  const RenderedReport sheet = PreprintedFormAlignmentPage({});
  const Page& page = sheet.pages.at(0);
  std::string steps;
  int lowestBox = 0;
  int firstStep = 1 << 20;
  for (const FramedPlace& place : PreprintedFormPlaces())
    lowestBox = std::max(lowestBox, place.y + place.h);
  for (const DrawItem& item : page.items) {
    if (item.band != "steps") continue;
    steps += GbkToUtf8(item.text) + "\n";
    firstStep = std::min(firstStep, item.y);
  }
  EXPECT_GT(firstStep, lowestBox) << "the procedure stands below the rows";
  for (const char* number : {"\n1. ", "\n2. ", "\n3. ", "\n4. ", "\n5. "})
    EXPECT_NE(steps.find(number), std::string::npos) << number << " in\n" << steps;
  EXPECT_NE(steps.find("应在位置 - 量得位置"), std::string::npos) << steps;
  EXPECT_NE(steps.find("11.5 mm"), std::string::npos) << steps;
  EXPECT_NE(steps.find("offset-x-mm = -1.5"), std::string::npos) << steps;
}

}  // namespace
}  // namespace billprint
