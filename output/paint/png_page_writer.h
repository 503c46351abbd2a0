// SPDX-License-Identifier: Apache-2.0
#pragma once
// PNG images of a report's pages, PREFIX-1.png, PREFIX-2.png, ..., written as
// the pages come. Each file is written beside its place and renamed into it
// when whole.
#include <memory>
#include <string>

#include "engine/page_items.h"
#include "output/files/page_writer.h"

class QImage;

namespace billprint {

class PageFonts;

class PngPageWriter : public PageWriter {
 public:
  // Throws BillprintError for a resolution outside kMinPngDpi..kMaxPngDpi or
  // a page size that is not positive. Needs a QGuiApplication.
  PngPageWriter(std::string prefix, int dpi, int pageWidthTenths = 2100,
                int pageHeightTenths = 2970);
  ~PngPageWriter() override;
  PngPageWriter(const PngPageWriter&) = delete;
  PngPageWriter& operator=(const PngPageWriter&) = delete;

  // Writes the next file; throws BillprintError when it cannot be written.
  void WritePage(const Page& page) override;
  // Each page's file is in place as soon as it is written.
  void Finish() override {}
  void Commit() override {}
  int PagesWritten() const { return written_; }

 private:
  std::string prefix_;
  int width_ = 0;  // pixels
  int height_ = 0;
  int widthTenths_ = 0;
  int heightTenths_ = 0;
  std::unique_ptr<QImage> image_;
  std::unique_ptr<PageFonts> fonts_;
  int written_ = 0;
};

}  // namespace billprint
