#include "launcher/control_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "launcher/job_lines.h"

namespace billprint {
namespace {

struct ControlCase {
  const char* name;
  std::string text;  // the whole job text
  LayoutKind kind;
  bool preview;
};

// Shown by name in test listings.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ControlLinesTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlLinesTest, ReadsLayoutKindAndOutputMode) {
  const ControlCase& c = GetParam();
  const JobLines lines = JobLines::FromText(c.text);
  EXPECT_EQ(ReadLayoutKind(lines), c.kind);
  EXPECT_EQ(ReadPreviewMode(lines), c.preview);
}

// The case names become part of the test names, where googletest takes only letters, digits and
// underscores, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlLinesTest,
    ::testing::Values(
        ControlCase{"Kind0", "0\r\n0\r\n", LayoutKind::PreprintedForm, false},
        ControlCase{"Kind1", "1\r\n0\r\n", LayoutKind::FundTransaction, false},
        ControlCase{"Kind2", "2\r\n0\r\n", LayoutKind::FundAccount, false},
        ControlCase{"Kind3NamesNoLayout", "3\r\n0\r\n", LayoutKind::None, false},
        ControlCase{"KindBetweenBlanks", " 1 \r\n", LayoutKind::FundTransaction, false},
        ControlCase{"KindBetweenTabs", "\t2\t\r\n", LayoutKind::FundAccount, false},
        ControlCase{"LeadingZero", "01\r\n", LayoutKind::None, false},
        ControlCase{"TrailingFullStop", "1.\r\n", LayoutKind::None, false},
        ControlCase{"TwoKinds", "1 2\r\n", LayoutKind::None, false},
        ControlCase{"DoubleByteDigit", "\xA3\xB1\r\n", LayoutKind::None, false},  // full-width 1
        ControlCase{"EmptyFile", "", LayoutKind::None, false},
        ControlCase{"EmptyKindLine", "\r\n1\r\n", LayoutKind::None, true},
        ControlCase{"ByteOrderMark",
                    "\xEF\xBB\xBF"
                    "1\r\n0\r\n",
                    LayoutKind::None, false},
        ControlCase{"PreviewBetweenBlanks", "1\r\n 1 \r\n", LayoutKind::FundTransaction, true},
        ControlCase{"Mode0Prints", "1\r\n0\r\n", LayoutKind::FundTransaction, false},
        ControlCase{"Mode2Prints", "1\r\n2\r\n", LayoutKind::FundTransaction, false},
        ControlCase{"EmptyModePrints", "1\r\n\r\n", LayoutKind::FundTransaction, false},
        ControlCase{"MissingModePrints", "1", LayoutKind::FundTransaction, false},
        ControlCase{"Mode11Prints", "1\r\n11\r\n", LayoutKind::FundTransaction, false}),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return param.param.name; });

}  // namespace
}  // namespace billprint
