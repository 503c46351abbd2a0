// SPDX-License-Identifier: Apache-2.0
#pragma once
// A PDF file written page by page as a report run hands its pages over, so a
// long report is never held whole. The file appears under its name only when
// Finish succeeds; until then it is a file without a name (or a temporary
// file beside it), gone when the writer is dropped unfinished.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/page_items.h"
#include "output/page_writer.h"

class QIODevice;

namespace billprint {

class PageFonts;

class PdfPageWriter : public PageWriter {
 public:
  // gbkTitle becomes the document title. Throws BillprintError when the file
  // cannot be created. Needs a QGuiApplication.
  PdfPageWriter(const std::string& path, std::string_view gbkTitle, int pageWidthTenths = 2100,
                int pageHeightTenths = 2970);
  // An A4 document whose temporary name, where the file system needs one,
  // follows temporaryTemplate (see OutputFile).
  PdfPageWriter(const std::string& path, std::string_view gbkTitle,
                const std::string& temporaryTemplate);
  // The same document into a device of the caller's (a print job held in
  // memory); Finish then only closes the document.
  PdfPageWriter(QIODevice& device, std::string_view gbkTitle, int pageWidthTenths = 2100,
                int pageHeightTenths = 2970);
  ~PdfPageWriter() override;
  PdfPageWriter(const PdfPageWriter&) = delete;
  PdfPageWriter& operator=(const PdfPageWriter&) = delete;

  // Draws with the caller's fonts from here on instead of the writer's own
  // (a batch worker keeps one set for all its documents); they must outlive
  // the writer.
  void UseFonts(PageFonts& fonts);
  void WritePage(const Page& page) override;
  // Closes the document, complete on disk (or in the caller's device); a
  // document without pages is one blank sheet. Throws BillprintError.
  void Finish() override;
  // Renames the finished file into place (nothing for a caller's device).
  void Commit() override;
  // The finished file's device and inode, which it keeps in place; nullopt
  // before Finish and for a caller's device.
  std::optional<std::pair<dev_t, ino_t>> FileIdentity() const;

 private:
  struct State;
  void Start(std::string_view gbkTitle);
  std::unique_ptr<State> state_;
};

}  // namespace billprint
