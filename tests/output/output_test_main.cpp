// SPDX-License-Identifier: Apache-2.0
// The output tests' entry: a widget application on Qt's offscreen platform,
// and the printers the test binary is built to see (BILLPRINT_TEST_PRINTERS):
// 0 no CUPS server at all, 1 a private server whose queue is the default
// (the project's shared one when BILLPRINT_CUPS_DIR names it), 2 a private
// server with a queue but no default destination.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/output/output_test_env.h"
#include "tests/output/private_cups.h"

namespace billprint::testing {
namespace {
PrivateCups* privateCups = nullptr;
}

PrivateCups& TestCups() {
  if (privateCups == nullptr)
    throw std::runtime_error("this test binary has no private CUPS server");
  return *privateCups;
}

}  // namespace billprint::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    const std::string runtime = "/tmp/billprint-tests-runtime-" + std::to_string(getuid());
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  std::unique_ptr<billprint::testing::PrivateCups> cups;
  if (!::testing::GTEST_FLAG(list_tests)) {
#if BILLPRINT_TEST_PRINTERS == 0
    billprint::testing::UseNoCupsServer();
#else
    const char* shared = std::getenv("BILLPRINT_CUPS_DIR");
    if (BILLPRINT_TEST_PRINTERS == 1 && shared != nullptr && *shared != '\0') {
      cups = std::make_unique<billprint::testing::PrivateCups>(
          billprint::testing::PrivateCups::Shared{shared});
    } else {
      cups = std::make_unique<billprint::testing::PrivateCups>(BILLPRINT_TEST_PRINTERS == 1);
    }
    billprint::testing::privateCups = cups.get();
#endif
  }
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("自助打印"));
  return RUN_ALL_TESTS();
}
