// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command-line tools the tests check output with (poppler's pdftotext,
// pdffonts and pdfinfo), run through RunCommand (child_process.h), and the
// tests' temporary folders.
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace billprint::testing {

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
