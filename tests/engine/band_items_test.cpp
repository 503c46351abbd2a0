// SPDX-License-Identifier: Apache-2.0
// What a placed band draws: each component's rectangle in tenths of a
// millimetre from the sheet's corner, its text and its look.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/gbk_codec.h"
#include "engine/geometry.h"
#include "engine/report.h"
#include "layouts/component_mailing_label.h"
#include "layouts/record_table_data_set.h"
#include "statement/record_table.h"

namespace billprint {
namespace {

// Lays out a small two-band design and checks the items that Report draws from it, looked up by
// component name. The design is in pixels and the drawn page in tenths of a millimetre, at 254
// tenths to 96 pixels, rounded: 90 px gives 238.1, so 238. The fixture builds a fresh report for
// each test; a test changes components first, then calls Run() and inspects the first page. The
// last test brings its own design, because roles depend on what bands and components declare.
ReportDesign ItemsDesign() {
  ReportDesign d;
  d.title = "开放式基金 对账单";
  // The numbers of a component are left, top, width and height, followed by caption, alignment,
  // auto-size, point size, bold and fill. The title band's height of 464 px also fixes where the
  // detail band starts, so changing it moves every detail item.
  d.bands = {
      {"QRBand2",
       BandType::Title,
       464,
       {},
       {},
       {
           {"LabZipCode", ItemKind::Label, 90, 78, 71, 14, "LabZipCode", Align::Left, true, 10},
           {"qrlblcntshares", ItemKind::Label, 0, 425, 793, 16, "余额表", Align::Center, true, 11,
            true},
           {"RightAuto", ItemKind::Label, 100, 10, 100, 14, "AB", Align::Right, true, 10},
           {"QRLabel10", ItemKind::Label, -5, 36, 794, 14, "    重要提示：", Align::Left, false, 10,
            true},
           {"EmptyWhite", ItemKind::Label, 0, 0, 50, 14, "", Align::Left, false, 10},
           {"EmptyGrey", ItemKind::Label, 0, 0, 50, 14, "", Align::Left, false, 9, false,
            Fill::Grey},
       }},
      {"QRBand4",
       BandType::Detail,
       25,
       {},
       {},
       {
           {"QRShape9",
            ItemKind::Shape,
            22,
            -1,
            56,
            26,
            {},
            Align::Left,
            false,
            10,
            false,
            Fill::Grey},
           {"QRDBText1", ItemKind::DbText, 80, 6, 82, 14, {}, Align::Center, false, 9},
           {"QRDBText2", ItemKind::DbText, 200, 6, 82, 14, {}, Align::Right, false, 9},
           {"QRSysData1", ItemKind::SysData, 378, 2, 33, 16, {}, Align::Center},
       }},
  };
  return d;
}

class ItemsTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, so design_ has to stay declared
  // before report_, which is built from it.
  ItemsTest() : design_(ItemsDesign()), report_(design_) {}

  // Returns the first item of that name as a reference into the page, so the page must outlive it;
  // this is why the tests keep the page in a local variable.
  const DrawItem& Item(const Page& page, std::string_view name) {
    for (const DrawItem& item : page.items) {
      if (item.name == name) return item;
    }
    ADD_FAILURE() << "no item " << name;
    // Static because it is returned by reference. After the recorded failure the test goes on with
    // this default item instead of a dangling one.
    static const DrawItem none;
    return none;
  }
  // For checks of absence, where Item() would record a failure.
  bool Has(const Page& page, std::string_view name) {
    for (const DrawItem& item : page.items) {
      if (item.name == name) return true;
    }
    return false;
  }

  ReportDesign design_;
  Report report_;
};

TEST_F(ItemsTest, LabelCarriesItsRectangleTextAndLook) {
  const Page page = report_.Run().pages.at(0);
  const DrawItem& zip = Item(page, "LabZipCode");
  EXPECT_EQ(zip.band, "QRBand2");
  EXPECT_EQ(zip.kind, ItemKind::Label);
  EXPECT_EQ(zip.x, 238);
  // The title band starts at the top of the sheet, so the label's own 78 px is the whole distance:
  // 206.4, rounded to 206.
  EXPECT_EQ(zip.y, 206);
  EXPECT_EQ(zip.w, 188);  // auto-size: 10 characters of 7 px, + 1
  EXPECT_EQ(zip.h, 37);
  EXPECT_EQ(zip.text, "LabZipCode");
  EXPECT_EQ(zip.align, Align::Left);
  EXPECT_EQ(zip.size, 10);
  EXPECT_FALSE(zip.bold);
  EXPECT_TRUE(zip.autoSize);  // drawn whole, never wrapped
  EXPECT_EQ(zip.fill, Fill::White);

  // A fixed-width label keeps its width, reaches left of the sheet as placed,
  // and keeps its leading spaces.
  const DrawItem& note = Item(page, "QRLabel10");
  // -5 px is -13.2 tenths; the position is not clamped to the edge of the sheet.
  EXPECT_EQ(note.x, -13);
  EXPECT_EQ(note.y, 95);
  EXPECT_EQ(note.w, 2101);
  // The engine carries text as GBK bytes while this source is UTF-8, so expected Chinese text has
  // to be converted first.
  EXPECT_EQ(note.text, Utf8ToGbk("    重要提示："));
  EXPECT_TRUE(note.bold);
  EXPECT_FALSE(note.autoSize);  // wraps at its width
}

TEST_F(ItemsTest, AutoSizeLabelKeepsItsLeftEdgeCentreOrRightEdge) {
  // Six characters replace the ten of the design, so the width must follow the new caption: 6 x 7
  // + 1 = 43 px instead of 71.
  report_.ComponentByName("LabZipCode").SetCaption("100080");
  const Page page = report_.Run().pages.at(0);

  const DrawItem& left = Item(page, "LabZipCode");
  EXPECT_EQ(left.x, PxToTenths(90));
  EXPECT_EQ(left.w, PxToTenths(6 * 7 + 1));

  // "余额表" at 11 pt bold is 3 x 17 + 1 = 52 px, centred on the 793 px label.
  const DrawItem& centre = Item(page, "qrlblcntshares");
  EXPECT_EQ(centre.w, PxToTenths(52));
  // The half pixel has to survive until the conversion: 370.5 px gives 980, whereas 370 would give
  // 979 and 371 would give 982.
  EXPECT_EQ(centre.x, 980);  // (793 - 52) / 2 = 370.5 px
  EXPECT_EQ(centre.y, PxToTenths(425));

  const DrawItem& right = Item(page, "RightAuto");
  EXPECT_EQ(right.w, PxToTenths(15));
  // The label's right edge is 100 + 100 = 200 px. Two characters take 15 px, so it starts at 185
  // px: 489 + 40 = 529 tenths, the same as 200 px.
  EXPECT_EQ(right.x + right.w, PxToTenths(200));
}

TEST_F(ItemsTest, EmptyWhiteLabelIsLeftOutButAGreyOneStillFillsItsCell) {
  const Page page = report_.Run().pages.at(0);
  // Both labels have an empty caption; the grey fill is what makes the other one worth drawing.
  EXPECT_FALSE(Has(page, "EmptyWhite"));
  EXPECT_TRUE(Has(page, "EmptyGrey"));
  EXPECT_EQ(Item(page, "EmptyGrey").fill, Fill::Grey);
}

TEST_F(ItemsTest, BandContentsAreOffsetByTheBandTop) {
  const Page page = report_.Run().pages.at(0);
  const int bandTop = PxToTenths(464);  // 1228
  const DrawItem& shape = Item(page, "QRShape9");
  EXPECT_EQ(shape.kind, ItemKind::Shape);
  // -1 px is -3 tenths, so the shape starts at 1225, just above its own band, and is not cut off
  // there.
  EXPECT_EQ(shape.y, bandTop + PxToTenths(-1));
  EXPECT_EQ(shape.x, PxToTenths(22));
  EXPECT_EQ(shape.w, PxToTenths(56));
  EXPECT_EQ(shape.h, PxToTenths(26));
  EXPECT_EQ(shape.fill, Fill::Grey);
  EXPECT_TRUE(shape.text.empty());

  const DrawItem& pageNo = Item(page, "QRSysData1");
  EXPECT_EQ(pageNo.kind, ItemKind::SysData);
  // The design gives no text for this component; the page number is filled in during the run.
  EXPECT_EQ(pageNo.text, "1");
  EXPECT_EQ(pageNo.y, bandTop + PxToTenths(2));
  EXPECT_EQ(pageNo.align, Align::Center);
}

TEST_F(ItemsTest, DataCellShowsItsColumnsWholeValueAndEmptyCellsAreLeftOut) {
  RecordTable table("mdtTemp2");
  table.Open();
  table.Append();
  const std::string longName = Utf8ToGbk("易方达上证中盘交易型开放式指数证券投资基金联接基金");
  table.SetColumn(3, longName);
  table.Post();
  // Moves to the first row, so that the cells have a current row to read.
  table.First();
  const RecordTableDataSet rows(table);
  Component& name = report_.ComponentByName("QRDBText1");
  // The component is given the address of rows, so rows and table have to live until Run() has
  // finished.
  name.SetDataSet(&rows);
  name.SetDataField("c_col3");
  Component& empty = report_.ComponentByName("QRDBText2");
  empty.SetDataSet(&rows);
  // Column 4 was never set in the appended row, which makes this the empty cell.
  empty.SetDataField("c_col4");

  const Page page = report_.Run().pages.at(0);
  const DrawItem& cell = Item(page, "QRDBText1");
  EXPECT_EQ(cell.kind, ItemKind::DbText);
  EXPECT_EQ(cell.text, longName);  // not cut to the cell's width
  EXPECT_EQ(cell.w, PxToTenths(82));
  EXPECT_EQ(cell.size, 9);
  EXPECT_FALSE(Has(page, "QRDBText2"));
}

TEST_F(ItemsTest, MailingLabelMovesAndKeepsItsHeight) {
  ComponentMailingLabel mailing(report_.ComponentByName("LabZipCode"));
  // The changes go through the MailingLabel interface, and the page drawn afterwards shows that
  // they reached the report's own component.
  MailingLabel& label = mailing;
  label.SetTop(121);
  label.SetCaption(Utf8ToGbk("北京市"));
  EXPECT_EQ(label.Top(), 121);
  EXPECT_EQ(label.Height(), 14);
  const Page page = report_.Run().pages.at(0);
  EXPECT_EQ(Item(page, "LabZipCode").y, PxToTenths(121));
  EXPECT_EQ(Item(page, "LabZipCode").text, Utf8ToGbk("北京市"));
}

// Roles for a tagged document: by kind where the design says nothing, a
// component's own, a band's for its texts, and a pagination band's for all
// it holds; a row's cells count their places whether they print or not.
TEST_F(ItemsTest, ItemsCarryTheirRolesFromTheDesign) {
  const Page page = report_.Run().pages.at(0);
  EXPECT_EQ(Item(page, "LabZipCode").role, Role::Paragraph);
  EXPECT_EQ(Item(page, "QRShape9").role, Role::Layout);
  EXPECT_EQ(Item(page, "QRSysData1").role, Role::Pagination);
  // bandStart marks one item per band, so the detail band's first item carries it again below.
  EXPECT_TRUE(Item(page, "LabZipCode").bandStart);  // the title band's first item
  EXPECT_FALSE(Item(page, "RightAuto").bandStart);
  EXPECT_TRUE(Item(page, "QRShape9").bandStart);

  ReportDesign d;
  d.title = "t";
  // The two bands differ in how far their role reaches: Cell applies to texts that have no role of
  // their own, while Pagination covers everything in the band.
  d.bands = {
      {"Row",
       BandType::Title,
       30,
       {},
       {},
       {
           {"Frame", ItemKind::Shape, 0, 0, 100, 20, {}},
           {"Empty", ItemKind::Label, 0, 0, 50, 14, "", Align::Left, false, 10},
           {"Second", ItemKind::Label, 50, 0, 50, 14, "b", Align::Left, false, 10},
           {"Title", ItemKind::Label, 100, 0, 50, 14, "h", Align::Left, false, 10, false,
            Fill::White, Role::Heading},
       },
       Role::Cell},
      {"Footer",
       BandType::Detail,
       30,
       {},
       {},
       {
           {"Note", ItemKind::Label, 0, 0, 50, 14, "n", Align::Left, false, 10, false, Fill::White,
            Role::Paragraph},
           {"Rule", ItemKind::Shape, 0, 0, 100, 1, {}},
       },
       Role::Pagination},
  };
  Report roles(d);
  const Page rolesPage = roles.Run().pages.at(0);
  // A frame is not a text, so the band's Cell role passes it by and it keeps the default for
  // shapes.
  EXPECT_EQ(Item(rolesPage, "Frame").role, Role::Layout);
  EXPECT_FALSE(Has(rolesPage, "Empty"));
  EXPECT_EQ(Item(rolesPage, "Second").role, Role::Cell);
  // The empty label is not drawn but still takes column 0; the frame takes no column. Counting
  // only drawn cells would put this text under the wrong heading.
  EXPECT_EQ(Item(rolesPage, "Second").column, 1);  // after the empty cell
  EXPECT_EQ(Item(rolesPage, "Title").role, Role::Heading);
  // The note declares Paragraph itself, yet the pagination band overrides it, unlike the heading
  // in the cell band.
  EXPECT_EQ(Item(rolesPage, "Note").role, Role::Pagination);
  EXPECT_EQ(Item(rolesPage, "Rule").role, Role::Pagination);
}

}  // namespace
}  // namespace billprint
