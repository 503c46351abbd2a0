// SPDX-License-Identifier: Apache-2.0
// A list filled from a GBK job file, as a statement run fills it, and its
// values in the page list and the JSON.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/page_json.h"
#include "statement/job_line_source.h"
#include "statement/statement_data.h"
#include "tests/engine/list_report.h"

namespace billprint::testing {
namespace {

// The lines of a job file, without their line ends.
class FileLines : public JobLineSource {
 public:
  explicit FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }
  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string_view Line(int index) const override {
    return index >= 0 && index < LineCount() ? std::string_view(lines_[index]) : std::string_view();
  }

 private:
  std::vector<std::string> lines_;
};

TEST(JobFileList, RowsOfAGbkJobPrintTheirValuesAsStored) {
  const FileLines job(std::string(BILLPRINT_ENGINE_FIXTURES) + "/three-trades.job");
  StatementData data;
  data.FJobLines = &job;
  data.FLastDataLine = job.LineCount() - 1;
  data.CreateRecordTables();
  data.LoadRecordTables();
  ASSERT_EQ(data.FTradesTable->RecordCount(), 3u);

  ListReport report;
  report.Bind(*data.FTradesTable, "c_col11");
  const RenderedReport pages = report.Run();
  ASSERT_EQ(pages.pages.size(), 1u);
  // The values stay GBK bytes in the page list, exactly as the file holds them.
  EXPECT_EQ(TextsOf(pages.pages[0], "RowCell"),
            (std::vector<std::string>{"\xBE\xB0\xCB\xB3\xB3\xA4\xB3\xC7\xC0\xB6\xB3\xEF"
                                      "\xB4\xBF\xD5\xAE"
                                      "A",
                                      "\xBC\xCE\xCA\xB5\xD6\xD0\xD6\xA4"
                                      "500"
                                      "\xB9\xC9\xC6\xB1"
                                      "C",
                                      "\xBB\xAA\xCF\xC4\xFF"}));

  std::ostringstream json;
  WritePagesJson(pages, json);
  const std::string text = json.str();
  EXPECT_NE(text.find("\"name\": \"RowCell\", \"kind\": \"dbtext\""), std::string::npos);
  EXPECT_NE(text.find("\"text\": \"景顺长城蓝筹纯债A\""), std::string::npos);
  EXPECT_NE(text.find("\"text\": \"嘉实中证500股票C\""), std::string::npos);
  // A byte that is not GBK shows as U+FFFD.
  EXPECT_NE(text.find("\"text\": \"华夏\xEF\xBF\xBD\""), std::string::npos);
}

}  // namespace
}  // namespace billprint::testing
