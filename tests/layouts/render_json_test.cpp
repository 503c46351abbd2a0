// SPDX-License-Identifier: Apache-2.0
// billprint-render's JSON is the page list of the same run, written as it is.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

#include "engine/page_json.h"
#include "tests/layouts/layout_test_support.h"

namespace billprint {
namespace {

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 65536> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  pclose(pipe);
  return output;
}

TEST(RenderJson, EqualsThePagesOfTheLayoutRun) {
  const char* fixtures[] = {"../../../examples/fund-transaction.job", "many-holdings.job",
                            "address-4-lines.job", "../../../examples/preprinted-form.job"};
  for (const char* fixture : fixtures) {
    testing::LayoutRun run(fixture);
    std::ostringstream expected;
    WritePagesJson(run.Report(), expected);
    const std::string path = std::string(BILLPRINT_LAYOUT_FIXTURES) + "/" + fixture;
    const std::string json =
        CommandOutput(std::string(BILLPRINT_RENDER) + " --date 20261215 --json - '" + path + "'");
    EXPECT_EQ(json, expected.str()) << fixture;
    EXPECT_NE(json.find("\"title\": \"开放式基金 对账单\""), std::string::npos);
  }
}

}  // namespace
}  // namespace billprint
