// SPDX-License-Identifier: Apache-2.0
// Runs the launcher's Qt tests in one application object on the offscreen
// platform, with the print server the build names: the tests' private one, or
// one that does not exist. No test can reach a printer of this machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("CUPS_SERVER", BILLPRINT_TEST_CUPS_SERVER, 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
