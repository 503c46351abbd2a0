// SPDX-License-Identifier: Apache-2.0
// Numbers in a PDF's content: whole thousandths written with integer
// formatting, byte for byte as the decimal formatting of the rounded value
// wrote them before (the previous writer's rule is kept here to compare with).
#include "output/pdf/pdf_syntax.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace billprint {
namespace {

std::string Number(double value) {
  std::string out;
  AppendPdfNumber(out, value);
  return out;
}

// How numbers were written before: the value rounded to thousandths, then
// formatted as a double with three decimals, trailing zeros cut.
std::string DecimalFormatting(double value) {
  const double rounded = std::round(value * 1000.0) / 1000.0;
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) {
    return std::to_string(static_cast<long long>(rounded));
  }
  char buffer[48];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 3);
  if (error != std::errc()) return "0";
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  return std::string(buffer, end);
}

struct NumberCase {
  double value;
  const char* text;
};

void PrintTo(const NumberCase& row, std::ostream* out) { *out << row.value << " -> " << row.text; }

class PdfNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PdfNumber, IsWrittenAsBefore) {
  EXPECT_EQ(Number(GetParam().value), GetParam().text);
  EXPECT_EQ(Number(GetParam().value), DecimalFormatting(GetParam().value));
}

// clang-format off
const NumberCase kNumbers[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {-0.0004, "0"},           // rounds to a negative zero
    {0.0004, "0"},
    {0.0005, "0.001"},        // a half rounds away from zero
    {-0.0005, "-0.001"},
    {0.0015, "0.002"},
    {2.0005, "2.001"},
    {-2.0005, "-2.001"},
    {1.9995, "2"},            // rounds up to a whole number
    {-1.9995, "-2"},
    {0.5, "0.5"},
    {-0.5, "-0.5"},
    {0.05, "0.05"},
    {-0.007, "-0.007"},
    {0.010, "0.01"},
    {12.3, "12.3"},
    {12.34, "12.34"},
    {12.345, "12.345"},
    {12.3456, "12.346"},
    {-12.3456, "-12.346"},
    {100.0, "100"},
    {-100.0, "-100"},
    {841.89, "841.89"},       // an A4 page's height in points
    {2100 * 1200.0 / 254.0, "9921.26"},
    {-1000.0 * 1200.0 * 0.0045 / 15.0, "-360"},
    {1e9 + 0.125, "1000000000.125"},
    {-987654321.0625, "-987654321.063"},
    {999999999999.999, "999999999999.999"},
    {1e12, "1000000000000"},  // past the thousandths written as integers
    {-3e13 - 0.5, "-30000000000000.5"},
    {1e15, "1000000000000000"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Tricky, PdfNumber, ::testing::ValuesIn(kNumbers));

// The values a page's content is made of (positions, sizes, advances in
// 1200 dpi pixels, text space units) and their neighbourhood of halves, with
// random ones of every size: the same bytes as before, every one.
TEST(PdfNumberFormatting, MatchesTheDecimalFormattingOfEveryValue) {
  std::vector<double> values;
  for (int tenths = -3000; tenths <= 3000; ++tenths) {
    values.push_back(tenths * 1200.0 / 254.0);
    values.push_back(tenths * 72.0 / 254.0);
    values.push_back(tenths * 0.0045 * 1000.0 / 12.5);
  }
  for (long long k = -20000; k <= 20000; ++k) {
    const double half = (static_cast<double>(k) + 0.5) / 1000.0;
    values.push_back(half);
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(half, half * 2.0));
  }
  std::mt19937_64 random(33);
  for (const double scale : {1e-3, 1.0, 1e3, 1e6, 1e9, 1e11, 1e13}) {
    std::uniform_real_distribution<double> draw(-scale, scale);
    for (int i = 0; i < 20000; ++i) values.push_back(draw(random));
  }
  int differing = 0;
  for (const double value : values) {
    const std::string written = Number(value);
    if (written != DecimalFormatting(value) && ++differing <= 10) {
      ADD_FAILURE() << value << ": " << written << " instead of " << DecimalFormatting(value);
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(PdfNumberFormatting, WritesThousandthsWithoutTrailingZeros) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0"},
      {1, "0.001"},
      {-1, "-0.001"},
      {10, "0.01"},
      {100, "0.1"},
      {1000, "1"},
      {-1500, "-1.5"},
      {123456, "123.456"},
      {-120, "-0.12"},
      {1001, "1.001"},
      {std::numeric_limits<long long>::min(), "-9223372036854775.808"},
  };
  for (const auto& [thousandths, text] : cases) {
    std::string out = "x ";
    AppendPdfThousandths(out, thousandths);
    EXPECT_EQ(out, std::string("x ") + text) << thousandths;
  }
}

}  // namespace
}  // namespace billprint
