// SPDX-License-Identifier: Apache-2.0
#pragma once
// Test fixture that runs the launcher form in this process (offscreen): a
// folder for the job file, and an event loop that answers the error box and
// lets a test act on the preview window.
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "launcher/launcher_form.h"

namespace billprint {

// What the error box showed.
struct ErrorBox {
  QString caption;
  QString text;
  QString informativeText;  // below the text: what to do, the job file kept
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool onlyOk = false;
  QString okText;  // the OK button's text
};

class LauncherFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Write(const std::string& path, const std::string& bytes);

  // Shows the launcher and runs the event loop until it ends (returns its
  // status) or until an error box has been shown and dismissed (returns
  // nullopt). onPreview is called once when a preview window is open.
  std::optional<int> RunLauncher(TfrmBillPrintVORN& form,
                                 std::function<void(QDialog&)> onPreview = {});

  // The visible window captioned with the statement title, if any.
  static QDialog* OpenPreview();

  std::filesystem::path dir_;
  std::string job_;
  std::optional<ErrorBox> box_;
  bool previewSeen_ = false;
  bool fileWhilePreviewing_ = false;
};

}  // namespace billprint
