// SPDX-License-Identifier: Apache-2.0
#include "output/paint/page_fonts.h"

#include <QPaintDevice>

namespace billprint {

// A change in either resolution destroys the fonts of both weights and with them references
// returned earlier; otherwise those stay valid while the list grows, since each font sits behind
// its own pointer.
DeviceFont& PageFonts::For(int pointSize, bool bold, const QPaintDevice& device) {
  if (device.logicalDpiX() != dpiX_ || device.logicalDpiY() != dpiY_) {
    for (auto& fonts : fonts_) fonts.clear();
    dpiX_ = device.logicalDpiX();
    dpiY_ = device.logicalDpiY();
  }
  auto& fonts = fonts_[bold ? 1 : 0];
  for (auto& [size, font] : fonts) {
    if (size == pointSize) return *font;
  }
  fonts.emplace_back(pointSize, std::make_unique<DeviceFont>(pointSize, bold, device));
  return *fonts.back().second;
}

}  // namespace billprint
