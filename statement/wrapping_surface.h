// SPDX-License-Identifier: Apache-2.0
#pragma once
// The launcher's hidden word-wrapping surface (MemoText): breaks one text into
// display lines no wider than its client width, measured with a fixed width
// model of the launcher font so that a job wraps the same on every machine.
#include <string>
#include <string_view>
#include <vector>

namespace billprint {

class WrappingSurface {
 public:
  // Client width of MemoText in pixels: 252 px outer width less border,
  // scroll bar and inner margins.
  static constexpr int kClientWidthPx = 229;
  // Width of one double-byte character in the launcher font.
  static constexpr int kDoubleByteWidthPx = 12;

  explicit WrappingSurface(int clientWidthPx = kClientWidthPx);

  void Clear();
  // Adds text followed by a line end; an empty text still makes one display line.
  void Add(std::string_view text);
  int LineCount() const;
  // Display line i (from 0) without its line break; empty past the last line.
  std::string_view Line(int index) const;

  // Pixel width of a GBK text in the launcher font.
  static int TextWidth(std::string_view text);

 private:
  int clientWidthPx_;
  std::vector<std::string> lines_;
};

}  // namespace billprint
