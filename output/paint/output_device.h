// SPDX-License-Identifier: Apache-2.0
#pragma once
// A write-only Qt device over an OutputFile, for Qt's image writers: every
// write goes through OutputFile::Write, and a failed one reports -1.
#include <QIODevice>

#include "output/files/output_file.h"

namespace billprint {

class OutputDevice : public QIODevice {
 public:
  explicit OutputDevice(OutputFile& file);
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  OutputFile& file_;
};

// Ensures a QGuiApplication exists (fonts and painting need one); throws
// std::logic_error naming the operation otherwise (a program that paints
// makes one first).
void RequireGuiApplication(const char* operation);

}  // namespace billprint
