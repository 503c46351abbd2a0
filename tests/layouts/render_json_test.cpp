// SPDX-License-Identifier: Apache-2.0
// billprint-render's JSON page list of each example and of fixtures that
// show the layouts' edge cases, against the golden page list checked in
// beside this test (tests/layouts/golden): a change that moves one position
// or line of a statement fails here. When a statement changes on purpose,
// write them anew with tests/layouts/golden/update.sh and read the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// NAME.json is the page list of examples/NAME.job or of the layout fixture
// NAME.job.
fs::path JobOf(const fs::path& golden) {
  const std::string name = golden.stem().string();
  const fs::path example = fs::path(BILLPRINT_SOURCE_DIR) / "examples" / (name + ".job");
  if (fs::exists(example)) return example;
  return fs::path(BILLPRINT_LAYOUT_FIXTURES) / (name + ".job");
}

std::vector<fs::path> Goldens() {
  std::vector<fs::path> goldens;
  for (const auto& entry : fs::directory_iterator(BILLPRINT_LAYOUT_GOLDEN)) {
    if (entry.path().extension() == ".json") goldens.push_back(entry.path());
  }
  std::sort(goldens.begin(), goldens.end());
  return goldens;
}

TEST(RenderJson, EveryExampleAndFixtureGivesItsGoldenPageList) {
  const std::vector<fs::path> goldens = Goldens();
  // The three examples, one a layout, and the fixtures beside them.
  ASSERT_GE(goldens.size(), 3u);
  for (const fs::path& golden : goldens) {
    const fs::path job = JobOf(golden);
    ASSERT_TRUE(fs::exists(job)) << golden;
    const testing::CommandResult run =
        testing::RunCommand(BILLPRINT_RENDER, {"--date", "20261215", "--json", "-", job.string()});
    ASSERT_EQ(run.status, 0) << job << ": " << run.err;
    EXPECT_TRUE(run.out == ReadWhole(golden))
        << job << " no longer lays out as " << golden
        << " (tests/layouts/golden/update.sh writes it anew)";
    EXPECT_NE(run.out.find("\"title\": \"开放式基金 对账单\""), std::string::npos) << job;
  }
}

}  // namespace
}  // namespace billprint
