// SPDX-License-Identifier: Apache-2.0
#include "job/control_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "job/job_lines.h"

namespace billprint {
namespace {

struct ControlCase {
  const char* name;
  std::string text;              // the whole job text
  std::string_view layoutClass;  // the report class of the layout read; empty: none
  bool preview;
};

// Shown by name in test listings.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ControlLinesTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlLinesTest, ReadsLayoutAndOutputMode) {
  const ControlCase& c = GetParam();
  const JobLines lines = JobLines::FromText(c.text);
  const LayoutEntry* layout = ReadLayout(lines);
  EXPECT_EQ(layout != nullptr ? layout->className : std::string_view(), c.layoutClass);
  EXPECT_EQ(ReadPreviewMode(lines), c.preview);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ControlLinesTest,
    ::testing::Values(ControlCase{"Kind0", "0\r\n0\r\n", "TfrmBillPrintSCDZD", false},
                      ControlCase{"Kind1", "1\r\n0\r\n", "TfrmBillPrintJJJYDZD", false},
                      ControlCase{"Kind2", "2\r\n0\r\n", "TfrmBillPrintJJZHDZD", false},
                      ControlCase{"Kind3NamesNoLayout", "3\r\n0\r\n", "", false},
                      ControlCase{"KindBetweenBlanks", " 1 \r\n", "TfrmBillPrintJJJYDZD", false},
                      ControlCase{"KindBetweenTabs", "\t2\t\r\n", "TfrmBillPrintJJZHDZD", false},
                      ControlCase{"LeadingZero", "01\r\n", "", false},
                      ControlCase{"TrailingFullStop", "1.\r\n", "", false},
                      ControlCase{"TwoKinds", "1 2\r\n", "", false},
                      ControlCase{"DoubleByteDigit", "\xA3\xB1\r\n", "", false},  // full-width 1
                      ControlCase{"EmptyFile", "", "", false},
                      ControlCase{"EmptyKindLine", "\r\n1\r\n", "", true},
                      ControlCase{"ByteOrderMark",
                                  "\xEF\xBB\xBF"
                                  "1\r\n0\r\n",
                                  "", false},
                      ControlCase{"PreviewBetweenBlanks", "1\r\n 1 \r\n", "TfrmBillPrintJJJYDZD",
                                  true},
                      ControlCase{"Mode0Prints", "1\r\n0\r\n", "TfrmBillPrintJJJYDZD", false},
                      ControlCase{"Mode2Prints", "1\r\n2\r\n", "TfrmBillPrintJJJYDZD", false},
                      ControlCase{"EmptyModePrints", "1\r\n\r\n", "TfrmBillPrintJJJYDZD", false},
                      ControlCase{"MissingModePrints", "1", "TfrmBillPrintJJJYDZD", false},
                      ControlCase{"Mode11Prints", "1\r\n11\r\n", "TfrmBillPrintJJJYDZD", false}),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return param.param.name; });

}  // namespace
}  // namespace billprint
