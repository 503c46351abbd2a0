// SPDX-License-Identifier: Apache-2.0
#include "statement/wrapping_surface.h"

#include <array>
#include <cstddef>

#include "statement/gbk_text.h"

namespace billprint {

namespace {

// Advance widths in pixels of the printable single-byte characters 0x20..0x7E
// in the launcher font (MS Sans Serif, 8 points at 96 pixels per inch).
constexpr std::array<unsigned char, 95> kAsciiWidths = {
    // sp !  "  #  $  %  &  '  (  )  *  +  ,  -  .  /
    3, 3, 4, 6, 5, 8, 6, 2, 4, 4, 5, 6, 3, 4, 3, 4,
    // 0 1  2  3  4  5  6  7  8  9
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    // :  ;  <  =  >  ?  @
    3, 3, 6, 6, 6, 5, 10,
    // A  B  C  D  E  F  G  H  I  J  K  L  M  N  O  P  Q  R  S  T  U  V  W   X  Y  Z
    7, 7, 7, 7, 6, 6, 8, 7, 3, 5, 7, 6, 9, 7, 8, 7, 8, 7, 7, 7, 7, 7, 10, 7, 7, 7,
    // [  \  ]  ^  _  `
    3, 4, 3, 6, 6, 3,
    // a  b  c  d  e  f  g  h  i  j  k  l  m  n  o  p  q  r  s  t  u  v  w  x  y  z
    5, 5, 5, 5, 5, 3, 5, 5, 2, 2, 5, 2, 8, 5, 5, 5, 5, 3, 5, 3, 5, 5, 9, 5, 5, 5,
    // {  |  }  ~
    4, 2, 4, 6};

// Single bytes above 0x7E that are not lead bytes (0x80 and 0xFF).
constexpr int kOtherSingleByteWidthPx = 6;

// A four-byte character is as wide as a double-byte one.
bool IsDoubleByteAt(std::string_view text, std::size_t i) {
  return IsWideCharLength(GbkCharLength(text, i));
}

int SingleByteWidth(unsigned char byte) {
  if (byte == '\t') return kAsciiWidths[0];  // drawn as a blank
  if (byte < 0x20 || byte == 0x7F) return 0;
  if (byte <= 0x7E) return kAsciiWidths[byte - 0x20];
  return kOtherSingleByteWidthPx;
}

int CharWidth(std::string_view text, std::size_t i) {
  if (IsDoubleByteAt(text, i)) return WrappingSurface::kDoubleByteWidthPx;
  return SingleByteWidth(static_cast<unsigned char>(text[i]));
}

bool IsBreakingBlank(char byte) { return byte == ' ' || byte == '\t'; }

// May a display line end at byte i (0 < i < size) of one paragraph? After a
// blank, and before or after a double-byte character.
bool CanBreakAt(std::string_view text, std::size_t i, bool previousIsDoubleByte) {
  if (previousIsDoubleByte) return true;
  if (IsBreakingBlank(text[i - 1])) return true;
  return IsDoubleByteAt(text, i);
}

// Breaks one paragraph (text without line ends) into display lines of at most
// widthPx pixels, the way a word-wrapping multi-line edit does: blanks at the
// end of a line hang past the edge and stay on that line, a line breaks at the
// last word boundary or double-byte character that fits, and a word wider than
// a whole line breaks after its last character that fits.
void WrapParagraph(std::string_view text, int widthPx, std::vector<std::string>& lines) {
  std::size_t start = 0;
  do {
    int width = 0;
    std::size_t end = start;  // end of the longest run of characters that fits
    std::size_t lastBreak = start;
    bool previousIsDoubleByte = false;
    while (end < text.size()) {
      if (end > start && CanBreakAt(text, end, previousIsDoubleByte)) lastBreak = end;
      const int charWidth = CharWidth(text, end);
      if (width + charWidth > widthPx && end > start) break;
      width += charWidth;
      previousIsDoubleByte = IsDoubleByteAt(text, end);
      end += GbkCharLength(text, end);
    }
    if (end >= text.size()) {
      lines.emplace_back(text.substr(start));
      return;
    }
    std::size_t cut;
    if (IsBreakingBlank(text[end])) {
      // Blanks that do not fit hang at the end of this line.
      cut = end;
      while (cut < text.size() && IsBreakingBlank(text[cut])) ++cut;
    } else if (CanBreakAt(text, end, previousIsDoubleByte)) {
      cut = end;
    } else if (lastBreak > start) {
      cut = lastBreak;
    } else {
      cut = end;  // one word wider than the line
    }
    lines.emplace_back(text.substr(start, cut - start));
    start = cut;
  } while (start < text.size());
}

}  // namespace

WrappingSurface::WrappingSurface(int clientWidthPx) : clientWidthPx_(clientWidthPx) {}

void WrappingSurface::Clear() { lines_.clear(); }

void WrappingSurface::Add(std::string_view text) {
  // CR LF, a lone CR and a lone LF each end a paragraph; the line end that
  // Add puts after the text ends the last one.
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    WrapParagraph(text.substr(begin, i - begin), clientWidthPx_, lines_);
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
}

int WrappingSurface::LineCount() const { return static_cast<int>(lines_.size()); }

std::string_view WrappingSurface::Line(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= lines_.size()) return {};
  return lines_[static_cast<std::size_t>(index)];
}

int WrappingSurface::TextWidth(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) width += CharWidth(text, i);
  return width;
}

}  // namespace billprint
