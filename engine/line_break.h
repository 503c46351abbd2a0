// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a label or data cell lays its text out in its rectangle: the one
// line-breaking rule of the report, measured by whoever draws. Plain GBK
// bytes in, byte ranges out; the caller supplies the width of a character in
// its own unit (the font it draws with), so what is measured is what is drawn.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace billprint {

// One line to draw: the bytes [begin, end) of the text, without the blanks a
// break leaves hanging at its end, and their measured width.
struct TextLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  double width = 0;
};

// Width of one character of the text: a single byte, or a double-byte GBK
// character (two bytes).
using CharWidthFn = std::function<double(std::string_view character)>;

// Breaks text into lines no wider than maxWidth, at most maxLines of them.
// A line may end after a run of blanks (the blanks hang past the edge and are
// not part of it), or before or after a double-byte character; a run of
// single-byte characters other than blanks (a word of Latin letters, digits
// and signs) stays whole when it fits on a line of its own, else it is broken
// after its last character that fits. A double-byte character is never split.
// A line holds at least one character, so a character wider than maxWidth
// stands alone on a line wider than maxWidth.
void BreakLines(std::string_view gbk, double maxWidth, std::size_t maxLines,
                const CharWidthFn& charWidth, std::vector<TextLine>& lines);

// What a rectangle of the given width shows of its text, whose height holds
// linesHeld lines. With word wrap: the first linesHeld lines of BreakLines,
// each cut to the width. Without: one line, the text cut after its last whole
// character that fits. A line that holds nothing stays in the list, empty, so
// that line i is always drawn i lines below the first.
void LinesToDraw(std::string_view gbk, double width, std::size_t linesHeld, bool wordWrap,
                 const CharWidthFn& charWidth, std::vector<TextLine>& lines);

// How many lines of lineHeight a rectangle of height boxHeight holds: the
// first line always (its text starts at the rectangle's top, whatever the
// height), every further one only when it lies wholly inside.
std::size_t LinesHeld(double boxHeight, double lineHeight);

}  // namespace billprint
