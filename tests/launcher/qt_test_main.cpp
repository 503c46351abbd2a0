// SPDX-License-Identifier: Apache-2.0
// Runs the launcher's Qt tests in one application object on the offscreen
// platform, with the print server the build names: the tests' private one, or
// one that does not exist. No test can reach a printer of this machine.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("CUPS_SERVER", BILLPRINT_TEST_CUPS_SERVER, 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  // The preview keeps its zoom and size in the user's settings: the tests'
  // own, never the user's.
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("billprint-tests-config-" + std::to_string(::getpid()));
  std::filesystem::remove_all(config);
  std::filesystem::create_directories(config);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(config);
  return status;
}
