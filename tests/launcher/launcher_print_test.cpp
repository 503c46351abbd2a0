// The launcher form printing for real, with its progress window, on the
// tests' private print server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "launcher/form/launcher_form.h"
#include "tests/e2e/print_server.h"
#include "tests/launcher/launcher_fixture.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

class LauncherPrintTest : public LauncherFormTest {};

TEST_F(LauncherPrintTest, PrintsStatementThenDeletesFileAndEndsWithStatus0) {
  const e2e::PrintServer server(BILLPRINT_CUPS_DIR);
  ASSERT_TRUE(server.IsRunning());
  ASSERT_TRUE(server.WaitUntilIdle());
  const int jobsBefore = server.JobCount();
  fs::copy_file(fs::path(BILLPRINT_EXAMPLES) / "fund-transaction.job", job_);

  TfrmBillPrintVORN form({job_});
  EXPECT_EQ(RunLauncher(form), 0);
  EXPECT_FALSE(box_) << box_->text.toStdString();
  EXPECT_FALSE(fs::exists(job_));
  EXPECT_EQ(server.JobCount(), jobsBefore + 1);
  ASSERT_TRUE(server.WaitUntilIdle());
  EXPECT_GT(fs::file_size(server.PrintedPdf()), 0u);
}

}  // namespace
}  // namespace billprint
