#pragma once
// Running the command-line tools the tests check output with (poppler's
// pdftotext, pdffonts and pdfinfo; CUPS's lpadmin and ipptool).
#include <string>
#include <vector>

namespace billprint::testing {

struct CommandResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs program with args (no shell), stdin empty. env adds NAME=VALUE entries.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});

// pdftotext -layout of a whole file (UTF-8), pdffonts and pdfinfo output.
std::string PdfText(const std::string& pdfPath);
std::string PdfFonts(const std::string& pdfPath);
std::string PdfInfo(const std::string& pdfPath);
// "Pages:" of pdfinfo; -1 when unreadable.
int PdfPageCount(const std::string& pdfPath);

// A fresh empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);

}  // namespace billprint::testing
