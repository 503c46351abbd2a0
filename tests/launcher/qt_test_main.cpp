// Runs the launcher's Qt tests in one application object on the offscreen
// platform, with a print server that does not exist: no test can reach a
// printer of this machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("CUPS_SERVER", "/nonexistent/billprint-tests/cups.sock", 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
