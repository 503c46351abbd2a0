#include "layouts/output/output_file.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// A write that the file system takes only in part (a full disk, a file size
// limit) returns the part written, with no error; writers that do not check
// the count (Qt's PDF writer) would then commit a truncated file. The rest is
// written at once, which reports the error and makes the commit fail.
class WholeWriteSaveFile : public QSaveFile {
 public:
  using QSaveFile::QSaveFile;
  // Why a write failed (the system's message), empty while none has.
  const std::string& Failure() const { return failure_; }

 protected:
  qint64 writeData(const char* data, qint64 length) override {
    qint64 written = 0;
    while (written < length) {
      errno = 0;
      const qint64 part = QSaveFile::writeData(data + written, length - written);
      if (part <= 0) {
        if (failure_.empty()) failure_ = errno != 0 ? std::strerror(errno) : "write failed";
        return -1;
      }
      written += part;
    }
    return written;
  }

 private:
  std::string failure_;
};

}  // namespace

OutputFile::OutputFile(std::string path, std::string what)
    : path_(std::move(path)),
      what_(std::move(what)),
      file_(std::make_unique<WholeWriteSaveFile>(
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
  const std::string& failure = static_cast<WholeWriteSaveFile&>(*file_).Failure();
  if (!failure.empty()) Fail(failure);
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
