#pragma once
// The report fonts one output draws its pages with, kept from page to page:
// each character's glyph, advance and outline is read from the font file
// once per output instead of once per page, and the font file's pages are
// let go again as the reads happen (mapped_font_pages.h).
#include <memory>
#include <utility>
#include <vector>

#include "layouts/output/device_font.h"
#include "layouts/output/mapped_font_pages.h"

class QPaintDevice;

namespace billprint {

class PageFonts {
 public:
  // The font at a point size and weight for the device; fonts made for a
  // device of another resolution are dropped first.
  DeviceFont& For(int pointSize, bool bold, const QPaintDevice& device);

 private:
  std::vector<std::pair<int, std::unique_ptr<DeviceFont>>> fonts_[2];  // regular, bold
  int dpiX_ = 0;
  int dpiY_ = 0;
  FontFilePages filePages_;
};

}  // namespace billprint
