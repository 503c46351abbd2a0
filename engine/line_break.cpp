// SPDX-License-Identifier: Apache-2.0
#include "engine/line_break.h"

#include <algorithm>
#include <cmath>

#include "common/gbk_bytes.h"

namespace billprint {
namespace {

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

bool IsDoubleByteAt(std::string_view text, std::size_t i) {
  return IsWideCharLength(GbkCharLength(text, i));
}

// Widths are summed in floating point in whatever unit the caller measures;
// a text exactly as wide as its rectangle fits whatever the rounding.
bool Fits(double width, double maxWidth) { return width <= maxWidth + std::abs(maxWidth) * 1e-9; }

// May a line end before byte i (0 < i < size)? After a blank, and before or
// after a double-byte character.
bool CanBreakBefore(std::string_view text, std::size_t i, bool previousIsDoubleByte) {
  return previousIsDoubleByte || IsBlank(text[i - 1]) || IsDoubleByteAt(text, i);
}

std::size_t WithoutTrailingBlanks(std::string_view text, std::size_t begin, std::size_t end) {
  while (end > begin && IsBlank(text[end - 1])) --end;
  return end;
}

double RangeWidth(std::string_view text, std::size_t begin, std::size_t end,
                  const CharWidthFn& charWidth) {
  double width = 0;
  for (std::size_t i = begin; i < end;) {
    const std::size_t length = GbkCharLength(text, i);
    width += charWidth(text.substr(i, length));
    i += length;
  }
  return width;
}

// The longest prefix of [begin, size) that fits in maxWidth, cut after a
// whole character.
TextLine CutToWidth(std::string_view text, std::size_t begin, double maxWidth,
                    const CharWidthFn& charWidth) {
  TextLine line{begin, begin, 0};
  while (line.end < text.size()) {
    const std::size_t length = GbkCharLength(text, line.end);
    const double width = line.width + charWidth(text.substr(line.end, length));
    if (!Fits(width, maxWidth)) break;
    line.width = width;
    line.end += length;
  }
  return line;
}

}  // namespace

void BreakLines(std::string_view gbk, double maxWidth, std::size_t maxLines,
                const CharWidthFn& charWidth, std::vector<TextLine>& lines) {
  lines.clear();
  std::size_t start = 0;
  while (start < gbk.size() && lines.size() < maxLines) {
    double width = 0;
    std::size_t end = start;  // end of the longest run of characters that fits
    std::size_t lastBreak = start;
    bool previousIsDoubleByte = false;
    while (end < gbk.size()) {
      if (end > start && CanBreakBefore(gbk, end, previousIsDoubleByte)) lastBreak = end;
      const std::size_t length = GbkCharLength(gbk, end);
      const double next = width + charWidth(gbk.substr(end, length));
      if (!Fits(next, maxWidth) && end > start) break;
      width = next;
      previousIsDoubleByte = IsWideCharLength(length);
      end += length;
    }
    if (end >= gbk.size()) {
      lines.push_back({start, gbk.size(), width});
      return;
    }
    std::size_t lineEnd;
    std::size_t next;
    if (IsBlank(gbk[end])) {
      // Blanks that do not fit hang at the end of this line.
      lineEnd = end;
      next = end;
      while (next < gbk.size() && IsBlank(gbk[next])) ++next;
    } else if (CanBreakBefore(gbk, end, previousIsDoubleByte)) {
      lineEnd = next = end;
    } else if (lastBreak > start) {
      lineEnd = next = lastBreak;
    } else {
      lineEnd = next = end;  // one word wider than the line
    }
    lineEnd = WithoutTrailingBlanks(gbk, start, lineEnd);
    const double lineWidth = lineEnd == end ? width : RangeWidth(gbk, start, lineEnd, charWidth);
    lines.push_back({start, lineEnd, lineWidth});
    start = next;
  }
}

void LinesToDraw(std::string_view gbk, double width, std::size_t linesHeld, bool wordWrap,
                 const CharWidthFn& charWidth, std::vector<TextLine>& lines) {
  lines.clear();
  if (linesHeld == 0 || gbk.empty()) return;
  if (!wordWrap) {
    lines.push_back(CutToWidth(gbk, 0, width, charWidth));
    return;
  }
  BreakLines(gbk, width, linesHeld, charWidth, lines);
  // Only a line of one character wider than the rectangle can be too wide.
  for (TextLine& line : lines) {
    if (!Fits(line.width, width)) line = {line.begin, line.begin, 0};
  }
}

std::size_t LinesHeld(double boxHeight, double lineHeight) {
  if (!(lineHeight > 0) || !(boxHeight > lineHeight)) return 1;
  // No rectangle on a page holds more lines than this.
  constexpr double kMostLines = 10000;
  const double more = std::floor((boxHeight - lineHeight) / lineHeight + 1e-9);
  return 1 + static_cast<std::size_t>(std::min(more, kMostLines));
}

}  // namespace billprint
