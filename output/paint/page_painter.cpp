// SPDX-License-Identifier: Apache-2.0
// PaintPage: one page of draw items on any painter whose device is the sheet.
#include "output/paint/page_painter.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "common/billprint_error.h"
#include "engine/ink_map.h"
#include "engine/line_break.h"
#include "output/paint/device_font.h"
#include "output/paint/page_colors.h"
#include "output/paint/page_fonts.h"
#include "output/paint/report_fonts.h"

namespace billprint {
namespace {

class PagePainter {
 public:
  PagePainter(QPainter& painter, int pageHeightTenths, PageFonts& fonts)
      : painter_(painter),
        device_(*painter.device()),
        scaleX_(device_.logicalDpiX() / 254.0),
        scaleY_(device_.logicalDpiY() / 254.0),
        ink_(pageHeightTenths),
        fonts_(fonts) {}

  void Paint(const Page& page, int pageWidthTenths, int pageHeightTenths) {
    painter_.save();
    // The outline pen is set after NoPen: a pen equal to the painter's default
    // would never reach a PDF engine, which then draws hairlines.
    painter_.setPen(Qt::NoPen);
    QPen outline(Qt::black);
    outline.setWidth(1);
    outline.setCosmetic(true);
    painter_.setPen(outline);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    for (const DrawItem& item : page.items) {
      if (OutsideSheet(item, pageWidthTenths, pageHeightTenths)) continue;
      if (item.kind == ItemKind::Shape) {
        PaintShape(item);
      } else {
        PaintText(item);
      }
    }
    painter_.restore();
  }

 private:
  // An item wholly off the sheet draws nothing anywhere.
  static bool OutsideSheet(const DrawItem& item, int widthTenths, int heightTenths) {
    return item.x > widthTenths || item.y > heightTenths || item.x + item.w < 0 ||
           item.y + item.h < 0;
  }

  QRectF DeviceRect(const DrawItem& item) const {
    return QRectF(item.x * scaleX_, item.y * scaleY_, item.w * scaleX_, item.h * scaleY_);
  }

  void PaintShape(const DrawItem& item) {
    const QColor& fill = FillColor(item.fill);
    if (!brushSet_ || brushColor_ != fill) {
      painter_.setBrush(fill);
      brushColor_ = fill;
      brushSet_ = true;
    }
    painter_.drawRect(DeviceRect(item));
    ink_.AddShape(item);
  }

  void PaintText(const DrawItem& item) {
    const QRectF rect = DeviceRect(item);
    // Labels are opaque; a white fill where nothing has been drawn yet would
    // change nothing.
    if (item.fill != Fill::White || ink_.Touches(item)) {
      painter_.fillRect(rect, FillColor(item.fill));
    }
    if (item.text.empty()) {
      if (item.fill != Fill::White) ink_.AddArea(item, item.y + item.h);
      return;
    }
    DeviceFont& font = fonts_.For(item.size, item.bold, device_);
    // An auto-size label is as wide as its text and prints it whole on one
    // line; a page number is cut at its rectangle; every other label and data
    // cell wraps its text and shows the whole lines its rectangle holds.
    const bool whole = item.kind == ItemKind::Label && item.autoSize;
    const double width = whole ? std::numeric_limits<double>::infinity() : rect.width();
    const std::size_t held = whole ? 1 : LinesHeld(rect.height(), font.Height());
    const bool wordWrap = item.kind != ItemKind::SysData && !whole;
    LinesToDraw(
        item.text, width, held, wordWrap,
        [&font](std::string_view character) { return font.CharWidth(character); }, lines_);
    const std::string_view text = item.text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const TextLine& line = lines_[i];
      if (line.begin == line.end) continue;
      qreal left = rect.left();
      if (item.align == Align::Center) {
        left += (rect.width() - line.width) / 2;
      } else if (item.align == Align::Right) {
        left = rect.right() - line.width;
      }
      // The first line's top sits at the rectangle's top.
      const QPointF origin(left,
                           rect.top() + font.Ascent() + static_cast<qreal>(i) * font.Height());
      DrawLine(font, text.substr(line.begin, line.end - line.begin), origin);
    }
    const qreal inkHeight =
        static_cast<qreal>(std::max<std::size_t>(lines_.size(), 1)) * font.Height();
    ink_.AddArea(item, item.y + static_cast<int>(std::ceil(inkHeight / scaleY_)));
  }

  void DrawLine(DeviceFont& font, std::string_view gbk, const QPointF& origin) {
    font.Layout(gbk, runs_);
    for (const QGlyphRun& run : runs_) painter_.drawGlyphRun(origin, run);
    if (font.Bold()) {
      // Synthesised bold: the glyphs' outlines stroked over them.
      QPen pen(painter_.pen().color(), font.BoldStrokeWidth(), Qt::SolidLine, Qt::RoundCap,
               Qt::RoundJoin);
      painter_.setRenderHint(QPainter::Antialiasing, true);
      painter_.strokePath(font.Outline(gbk).translated(origin), pen);
      painter_.setRenderHint(QPainter::Antialiasing, false);
    }
  }

  QPainter& painter_;
  QPaintDevice& device_;
  const double scaleX_;
  const double scaleY_;
  InkMap ink_;
  PageFonts& fonts_;
  QColor brushColor_;
  bool brushSet_ = false;
  std::vector<QGlyphRun> runs_;
  std::vector<TextLine> lines_;
};

}  // namespace

void PaintPage(const Page& page, QPainter& painter, int pageWidthTenths, int pageHeightTenths) {
  PageFonts fonts;
  PaintPage(page, painter, fonts, pageWidthTenths, pageHeightTenths);
}

void PaintPage(const Page& page, QPainter& painter, PageFonts& fonts, int pageWidthTenths,
               int pageHeightTenths) {
  if (!painter.isActive() || painter.device() == nullptr) {
    throw BillprintError("Cannot paint a page: the painter is not active");
  }
  InstallReportFontSubstitutes();
  PagePainter(painter, pageHeightTenths, fonts).Paint(page, pageWidthTenths, pageHeightTenths);
}

}  // namespace billprint
