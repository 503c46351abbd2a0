// SPDX-License-Identifier: Apache-2.0
#include "tests/support/command_output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace billprint::testing {

// Gives tests the text, fonts and page data of a PDF, and folders and files to work with. The PDF
// helpers pass on only a tool's standard output and drop its status, so a tool that could not
// start shows as empty text, not as an exception.
std::string PdfText(const std::string& pdfPath) {
  return RunCommand("pdftotext", {"-layout", "-enc", "UTF-8", pdfPath, "-"}).out;
}

std::string PdfFonts(const std::string& pdfPath) { return RunCommand("pdffonts", {pdfPath}).out; }

std::string PdfInfo(const std::string& pdfPath) { return RunCommand("pdfinfo", {pdfPath}).out; }

int PdfPageCount(const std::string& pdfPath) {
  std::smatch match;
  const std::string info = PdfInfo(pdfPath);
  static const std::regex pages(R"(Pages:\s+(\d+))");
  return std::regex_search(info, match, pages) ? std::stoi(match[1]) : -1;
}

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "billprint-output-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace billprint::testing
