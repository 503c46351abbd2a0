// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page list as a JSON file written page by page, or on standard output.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/page_items.h"
#include "output/files/page_writer.h"

namespace billprint {

class OutputFile;
class PageJsonWriter;

class JsonPageWriter : public PageWriter {
 public:
  // path "-" is standard output. A file is an OutputFile: written beside its
  // place and renamed into it by Commit (dropped uncommitted, nothing is left
  // behind), or written directly when the path is a device or a FIFO.
  // Throws BillprintError when the file cannot be created.
  JsonPageWriter(const std::string& path, std::string_view gbkTitle);
  ~JsonPageWriter() override;
  JsonPageWriter(const JsonPageWriter&) = delete;
  JsonPageWriter& operator=(const JsonPageWriter&) = delete;

  void WritePage(const Page& page) override;
  // Ends the document and completes the file on disk; throws BillprintError.
  void Finish() override;
  // Finishes if not yet done and puts the file in place.
  void Commit() override;

 private:
  [[noreturn]] void Fail();

  std::string path_;
  std::unique_ptr<OutputFile> file_;  // none for standard output
  std::unique_ptr<std::streambuf> buffer_;
  std::unique_ptr<std::ostream> fileStream_;
  std::ostream* out_ = nullptr;
  std::unique_ptr<PageJsonWriter> writer_;
  bool finished_ = false;
};

}  // namespace billprint
