// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every Qt device draws the same page list with one painter: the PNG files,
// the preview window and its page view. Errors are thrown as BillprintError.
#include "engine/page_items.h"

class QPainter;

namespace billprint {

class PageFonts;

// Paints one page on a painter whose device is a whole A4 sheet (any
// resolution; positions scale by the device's dots per inch). Labels are
// opaque (white, or the button-face grey #D4D0C8), their text in the report
// font "新宋体" (drawn with AR PL UMing CN) at its point size, bold drawn as
// the glyphs with their outlines stroked over them. A data cell or a label of
// fixed width breaks its text into lines at its width (line_break.h) and
// shows the whole lines its height holds, the first at the rectangle's top,
// each aligned left, centre or right; an auto-size label prints its text
// whole on one line; a page number is cut after its last whole character
// that fits. Nothing is drawn that the page does not show, so a PDF's text is
// what is on paper. Shapes are filled rectangles outlined in black one device
// pixel wide.
void PaintPage(const Page& page, QPainter& painter, int pageWidthTenths = 2100,
               int pageHeightTenths = 2970);
// The same with fonts kept from page to page: an output of many pages reads
// each glyph from the font file once.
void PaintPage(const Page& page, QPainter& painter, PageFonts& fonts, int pageWidthTenths = 2100,
               int pageHeightTenths = 2970);

}  // namespace billprint
