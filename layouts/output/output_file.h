#pragma once
// An output file written beside its final place and renamed into it only when
// every byte is written: a failed write never leaves a half-written file.
#include <memory>
#include <string>

class QSaveFile;

namespace billprint {

class OutputFile {
 public:
  // what names the kind of file in messages ("PDF file", "PNG file").
  // Throws BillprintError when the temporary file cannot be created.
  OutputFile(std::string path, std::string what);
  ~OutputFile();  // not committed: the temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  QSaveFile& Device() { return *file_; }
  // Renames the temporary file into place; throws BillprintError on any
  // earlier write error or a failed rename (the temporary file is removed).
  void Commit();
  // Throws BillprintError "Cannot write <what> <path>: <reason>" after
  // dropping the temporary file.
  [[noreturn]] void Fail(const std::string& reason);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string what_;
  std::unique_ptr<QSaveFile> file_;
};

// Ensures a QGuiApplication exists (fonts and painting need one); throws
// BillprintError naming the operation otherwise.
void RequireGuiApplication(const char* operation);

}  // namespace billprint
