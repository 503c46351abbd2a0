// SPDX-License-Identifier: Apache-2.0
// Every layout's report builds, and a broken design or binding is an error
// when the report is built, not a blank on paper.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/billprint_error.h"
#include "layouts/design_helpers.h"
#include "layouts/fund_statement_report.h"
#include "layouts/layout_registry.h"
#include "layouts/preprinted_form_report.h"
#include "layouts/statement_report.h"
#include "tests/layouts/layout_test_support.h"

namespace billprint {
namespace {

using design::Box;
using design::Cell;
using design::Lbl;

// Every row of the registry builds its report class with its bindings, and
// its code finds it; any other code finds none.
TEST(DesignCheck, EveryRegisteredLayoutBuildsItsOwnReport) {
  // An empty registry would let both loops below pass without checking a row, and Layouts().back()
  // further down needs at least one entry.
  ASSERT_FALSE(Layouts().empty());
  for (const LayoutEntry& layout : Layouts()) {
    // The addresses are compared, not the codes, so the lookup must return this very row. Two rows
    // with the same code could not both pass, because one lookup yields one pointer.
    EXPECT_EQ(FindLayout(layout.code), &layout) << layout.code;
    const std::unique_ptr<StatementReport> report = CreateReport(layout, ReportParameters{});
    ASSERT_NE(report, nullptr) << layout.code;
  }
  // The report that create() returns is a temporary. It lives until the comparison is done, so the
  // cast pointer must not be kept for later use.
  EXPECT_NE(dynamic_cast<TfrmBillPrintSCDZD*>(FindLayout("0")->create().get()), nullptr);
  EXPECT_NE(dynamic_cast<TfrmBillPrintJJJYDZD*>(FindLayout("1")->create().get()), nullptr);
  EXPECT_NE(dynamic_cast<TfrmBillPrintJJZHDZD*>(FindLayout("2")->create().get()), nullptr);
  // The lookup is exact: an empty code, a leading zero or a blank on either side finds nothing.
  for (const char* code : {"", "01", " 1", "1 "}) EXPECT_EQ(FindLayout(code), nullptr) << code;
  // Every code quoted, the last one after "or".
  const std::string codes = LayoutCodesText();
  for (const LayoutEntry& layout : Layouts()) {
    // The quotes are part of the search, so code 1 is not taken as present merely because a longer
    // code contains that digit.
    EXPECT_NE(codes.find("\"" + std::string(layout.code) + "\""), std::string::npos) << codes;
  }
  // With a single layout there is nothing to join, so the ending is checked from two rows up. For
  // a last code of 2 the text must end in: or "2".
  if (Layouts().size() > 1) {
    EXPECT_TRUE(codes.ends_with(" or \"" + std::string(Layouts().back().code) + "\"")) << codes;
  }
}

// Every layout loads both tables, shown or not: a holding record of 41
// fields fails the run in each.
TEST(DesignCheck, EveryLayoutFailsOnARecordOfFortyOneFields) {
  for (const LayoutEntry& layout : Layouts()) {
    const std::string kind(layout.code);
    // The first record field is written here and the loop adds fields 2 to 41, which is 40 more
    // and 41 in total, one past c_col40.
    std::string job = kind + "\r\n0\r\n\r\n\r\n\"2\"";
    for (int i = 2; i <= 41; ++i) job += ",\"v\"";
    job += "\r\n";
    // The failure must come out of FromText itself. An exception of another type is not caught
    // here and makes the test fail.
    try {
      testing::LayoutRun::FromText(job);
      ADD_FAILURE() << "kind " << kind << ": no error";
    } catch (const BillprintError& e) {
      // The message is the same for each kind, so the table and column it names do not depend on
      // the layout chosen.
      EXPECT_STREQ(e.what(), "mdtTemp2: Field 'c_col41' not found") << "kind " << kind;
    }
  }
}

// A small sound design: the mailing block, a list band with its header and
// footer, one data cell.
ReportDesign SoundDesign() {
  // The broken cases reach into this design by position: bands[0] is Title, bands[2] is Rows, and
  // the first component of Title is LabZipCode. Reordering the bands or that label changes what
  // those cases break.
  ReportDesign d;
  d.title = "t";
  d.bands.push_back(
      BandDesign{"Title",
                 BandType::Title,
                 100,
                 {},
                 {},
                 {
                     Lbl("LabZipCode", 0, 0, 10, 14, "LabZipCode", Align::Left, 1, 10, false),
                     Lbl("LabAddress1", 0, 14, 10, 14, "LabAddress1", Align::Left, 1, 10, false),
                     Lbl("LabAddress2", 0, 28, 10, 14, "LabAddress2", Align::Left, 1, 10, false),
                     Lbl("LabAddress3", 0, 42, 10, 14, "LabAddress3", Align::Left, 1, 10, false),
                     Lbl("LabSJRName1", 0, 56, 10, 14, "LabSJRName1", Align::Left, 1, 10, false),
                     Lbl("LabSJRName2", 0, 70, 10, 14, "LabSJRName2", Align::Left, 1, 10, false),
                     Lbl("Account", 200, 0, 10, 14, "Account", Align::Left, 1, 10, false),
                 }});
  d.bands.push_back(BandDesign{"Head", BandType::GroupHeader, 20, {}, {}, {}});
  // A list band is tied to its header and footer by name, so "Head" and "Foot" must match the
  // names of the two group bands around it.
  d.bands.push_back(BandDesign{"Rows",
                               BandType::SubDetail,
                               20,
                               "Head",
                               "Foot",
                               {
                                   Box("RowShape", 0, -1, 100, 21),
                                   Cell("RowCell", 2, 2, 90, 14, Align::Left, 9),
                               }});
  d.bands.push_back(BandDesign{"Foot", BandType::GroupFooter, 20, {}, {}, {}});
  return d;
}

LayoutBindings SoundBindings() {
  LayoutBindings b;
  // Account and RowCell are names from SoundDesign(). The cases also index headerFields[0] and
  // lists[0].cells[0], so those entries must stay.
  b.printDateLabels = {"Account"};
  b.headerFields = {{10, "", "", {"Account"}}};
  b.lists = {{"Rows", StatementTable::Trades, {{"RowCell", "c_col7"}}}};
  return b;
}

// One change to a sound pair and the exact error it must cause. A null message means that the
// changed pair must still build.
struct BrokenCase {
  const char* what;
  std::function<void(ReportDesign&, LayoutBindings&)> breakIt;
  const char* message;
};

TEST(DesignCheck, ABrokenDesignOrBindingIsAnErrorWhenTheReportIsBuilt) {
  const BrokenCase cases[] = {
      {"two components with one name",
       [](ReportDesign& d, LayoutBindings&) {
         d.bands[0].components.push_back(
             Lbl("Account", 300, 0, 10, 14, "x", Align::Left, 1, 10, false));
       },
       "Report design: component Account appears twice"},
      {"two bands with one name",
       [](ReportDesign& d, LayoutBindings&) {
         // The repeated name goes on a Title band, not a second group header, so the case does not
         // also add a group band without an owner.
         d.bands.push_back(BandDesign{"Head", BandType::Title, 5});
       },
       "Report design: band Head appears twice"},
      {"a group band that no list band names",
       [](ReportDesign& d, LayoutBindings&) {
         d.bands.push_back(BandDesign{"Orphan", BandType::GroupFooter, 5});
       },
       "Report design: group band Orphan belongs to no list band"},
      {"a list band naming a missing footer",
       [](ReportDesign& d, LayoutBindings&) { d.bands[2].footerBand = "Gone"; },
       "Report design: list band Rows names a missing group footer Gone"},
      {"a list band naming a band of the wrong kind as header",
       [](ReportDesign& d, LayoutBindings&) { d.bands[2].headerBand = "Title"; },
       "Report design: list band Rows names Title as its group header, which is no group header"},
      {"a cell bound to a column no table has",
       [](ReportDesign&, LayoutBindings& b) { b.lists[0].cells[0].column = "c_col41"; },
       "Layout bindings: RowCell is bound to c_col41, which no record table has"},
      {"a binding naming a missing label",
       [](ReportDesign&, LayoutBindings& b) { b.headerFields[0].labels.push_back("Gone"); },
       "Layout bindings: no label named Gone"},
      {"a binding naming a missing data cell",
       [](ReportDesign&, LayoutBindings& b) {
         b.lists[0].cells.push_back({"Gone", "c_col1"});
       },
       "Layout bindings: no data cell named Gone"},
      {"a print-date binding naming a shape",
       [](ReportDesign&, LayoutBindings& b) { b.printDateLabels.push_back("RowShape"); },
       "Layout bindings: RowShape is bound as a label but is none"},
      {"a list binding naming a band that is no list band",
       [](ReportDesign&, LayoutBindings& b) { b.lists[0].band = "Title"; },
       "Layout bindings: Title is bound as a list band but is none"},
      {"a cell bound in another band's list",
       [](ReportDesign& d, LayoutBindings&) {
         d.bands[0].components.push_back(Cell("StrayCell", 0, 90, 10, 14, Align::Left, 9));
       },
       nullptr},  // sound: a cell nobody binds is allowed
      {"a binding whose cell stands outside its list band",
       [](ReportDesign& d, LayoutBindings& b) {
         // The cell does exist, in the Title band. That separates this error from the one for a
         // missing data cell.
         d.bands[0].components.push_back(Cell("StrayCell", 0, 90, 10, 14, Align::Left, 9));
         b.lists[0].cells.push_back({"StrayCell", "c_col1"});
       },
       "Layout bindings: StrayCell is not in its list band Rows"},
      {"a mailing block label missing",
       [](ReportDesign& d, LayoutBindings&) {
         // No entry of SoundBindings() names LabZipCode, so this error shows that the mailing
         // block labels are required even when the bindings do not list them.
         d.bands[0].components.erase(d.bands[0].components.begin());
       },
       "Layout bindings: no label named LabZipCode"},
  };
  {
    // The unchanged pair has to build first. Otherwise an error in a case below could not be put
    // down to that case's own change.
    const ReportDesign design = SoundDesign();
    const LayoutBindings bindings = SoundBindings();
    EXPECT_NO_THROW(StatementReport(design, bindings));
  }
  for (const BrokenCase& c : cases) {
    // Each case starts from fresh copies, so one case's change never carries over into the next.
    ReportDesign design = SoundDesign();
    LayoutBindings bindings = SoundBindings();
    c.breakIt(design, bindings);
    // This branch must come before the comparison below, which expects a message to compare with.
    if (c.message == nullptr) {
      EXPECT_NO_THROW(StatementReport(design, bindings)) << c.what;
      continue;
    }
    try {
      StatementReport report(design, bindings);
      // ADD_FAILURE records the failure and lets the loop go on, so one case that builds by
      // mistake does not hide the cases after it.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const BillprintError& error) {
      // The whole text is compared, so a case also fails when a different check reports its error
      // first.
      EXPECT_STREQ(error.what(), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace billprint
