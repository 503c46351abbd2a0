// SPDX-License-Identifier: Apache-2.0
#include "output/paint/output_device.h"

#include <QGuiApplication>
#include <stdexcept>
#include <string>

namespace billprint {

// The device opens itself unbuffered on construction, so a write reaches the file at once and its
// failure shows in that write's own result; the file must outlive the device.
OutputDevice::OutputDevice(OutputFile& file) : file_(file) {
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 OutputDevice::writeData(const char* data, qint64 size) {
  if (size <= 0) return 0;
  return file_.Write(data, static_cast<std::size_t>(size)) ? size : -1;
}

void RequireGuiApplication(const char* operation) {
  if (qGuiApp == nullptr) {
    throw std::logic_error(std::string(operation) + " needs a running QGuiApplication");
  }
}

}  // namespace billprint
