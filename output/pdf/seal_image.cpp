// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/seal_image.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "common/billprint_error.h"

namespace billprint {

// Decodes the PNG at path into 8-bit RGBA through libpng's simplified read calls, then splits it
// into packed colour and alpha strings. The begin call fills in the header, so it comes before the
// format, the buffer size and the finish call. A failed read throws and no object comes to be.
SealImage::SealImage(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw BillprintError("Cannot read seal image " + path + ": " + reason);
  }
  // libpng converts grey, palette and 16-bit pictures to this, so the split can count on four
  // bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw BillprintError("Cannot read seal image " + path + ": " + reason);
  }
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  rgb_.resize(count * 3);
  alpha_.resize(count);
  bool opaque = true;
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&rgb_[i * 3], &pixels[i * 4], 3);
    alpha_[i] = static_cast<char>(pixels[i * 4 + 3]);
    opaque = opaque && pixels[i * 4 + 3] == 0xFF;
  }
  if (opaque) alpha_.clear();
}

}  // namespace billprint
