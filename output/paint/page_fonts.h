// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report fonts an output draws its pages with, kept from page to page
// (and by a batch worker from document to document): each character's glyph,
// advance and outline is read from the font file once instead of once per
// page.
#include <memory>
#include <utility>
#include <vector>

#include "output/paint/device_font.h"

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
};

}  // namespace billprint
