// SPDX-License-Identifier: Apache-2.0
#pragma once
// The company's seal as a picture: a PNG file (with transparency, as a red
// seal on white paper needs) read once for a run, its colour and its alpha
// apart, as a PDF image and its soft mask take them.
#include <string>

namespace billprint {

class SealImage {
 public:
  // Throws BillprintError for a file that cannot be read or is no PNG.
  explicit SealImage(const std::string& path);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Rgb() const { return rgb_; }      // 3 bytes a pixel, rows top down
  const std::string& Alpha() const { return alpha_; }  // 1 byte a pixel; empty when opaque

 private:
  int width_ = 0;
  int height_ = 0;
  std::string rgb_;
  std::string alpha_;
};

// Where a page shows the seal: tenths of a millimetre from the sheet's
// top-left corner, and its width (the height follows the picture's).
struct SealPlace {
  int left = 0;
  int top = 0;
  int width = 0;
};

}  // namespace billprint
