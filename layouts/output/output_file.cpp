#include "layouts/output/output_file.h"

#include <QGuiApplication>
#include <QSaveFile>

#include "common/billprint_error.h"

namespace billprint {

OutputFile::OutputFile(std::string path, std::string what)
    : path_(std::move(path)),
      what_(std::move(what)),
      file_(std::make_unique<QSaveFile>(
          QString::fromLocal8Bit(path_.data(), static_cast<qsizetype>(path_.size())))) {
  if (path_.empty()) Fail("no file name given");
  // Never write through a symbolic link or over a folder: QSaveFile renames
  // over the final name, which must be a plain file or nothing.
  file_->setDirectWriteFallback(false);
  if (!file_->open(QIODevice::WriteOnly)) Fail(file_->errorString().toStdString());
}

OutputFile::~OutputFile() {
  if (file_ && file_->isOpen()) file_->cancelWriting();
}

void OutputFile::Commit() {
  if (!file_->commit()) Fail(file_->errorString().toStdString());
}

void OutputFile::Fail(const std::string& reason) {
  if (file_ && file_->isOpen()) file_->cancelWriting();
  file_.reset();  // removes the temporary file
  throw BillprintError("Cannot write " + what_ + " " + path_ + ": " + reason);
}

void RequireGuiApplication(const char* operation) {
  if (qGuiApp == nullptr) {
    throw BillprintError(std::string(operation) + " needs a running QGuiApplication");
  }
}

}  // namespace billprint
