// PaintPage: one page of draw items on any painter whose device is the sheet.
#include <array>
#include <optional>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include "layouts/output/gbk_qstring.h"
#include "layouts/output/page_colors.h"
#include "layouts/output/report_fonts.h"
#include "layouts/output/report_output.h"
#include "statement/billprint_error.h"

namespace billprint {
namespace {

// The report font at one size and weight, resolved against the device once.
struct DeviceFont {
  QFont font;
  QFontMetricsF metrics;
};

class PagePainter {
 public:
  explicit PagePainter(QPainter& painter)
      : painter_(painter),
        device_(*painter.device()),
        scaleX_(device_.logicalDpiX() / 254.0),
        scaleY_(device_.logicalDpiY() / 254.0) {}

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
  }

  void PaintText(const DrawItem& item) {
    const QRectF rect = DeviceRect(item);
    painter_.fillRect(rect, FillColor(item.fill));
    if (item.text.empty()) return;

    const DeviceFont& font = FontFor(item.size, item.bold);
    if (currentFont_ != &font) {
      painter_.setFont(font.font);
      currentFont_ = &font;
    }
    const QString text = GbkToQString(item.text);
    const qreal width = font.metrics.horizontalAdvance(text);
    // The text's top sits at the rectangle's top.
    const qreal baseline = rect.top() + font.metrics.ascent();
    if (width > rect.width()) {
      // Too wide for its rectangle: the text starts at the left edge and
      // prints as far as the rectangle holds it.
      painter_.setClipRect(rect);
      painter_.drawText(QPointF(rect.left(), baseline), text);
      painter_.setClipping(false);
      return;
    }
    qreal left = rect.left();
    if (item.align == Align::Center) {
      left += (rect.width() - width) / 2;
    } else if (item.align == Align::Right) {
      left = rect.right() - width;
    }
    painter_.drawText(QPointF(left, baseline), text);
  }

  const DeviceFont& FontFor(int size, bool bold) {
    const std::size_t slot = static_cast<std::size_t>(bold ? 1 : 0);
    for (auto& entry : fonts_[slot]) {
      if (entry.size == size) return *entry.font;
    }
    QFont font = ReportFont(size, bold);
    // Resolve the point size against this device as QPainter::setFont does.
    font = QFont(font, &device_);
    fonts_[slot].push_back({size, std::make_unique<DeviceFont>(
                                      DeviceFont{font, QFontMetricsF(font, &device_)})});
    return *fonts_[slot].back().font;
  }

  struct FontEntry {
    int size;
    std::unique_ptr<DeviceFont> font;
  };

  QPainter& painter_;
  QPaintDevice& device_;
  const double scaleX_;
  const double scaleY_;
  std::array<std::vector<FontEntry>, 2> fonts_;  // regular, bold
  const DeviceFont* currentFont_ = nullptr;
  QColor brushColor_;
  bool brushSet_ = false;
};

}  // namespace

void PaintPage(const Page& page, QPainter& painter, int pageWidthTenths, int pageHeightTenths) {
  if (!painter.isActive() || painter.device() == nullptr) {
    throw BillprintError("Cannot paint a page: the painter is not active");
  }
  InstallReportFontSubstitutes();
  PagePainter(painter).Paint(page, pageWidthTenths, pageHeightTenths);
}

}  // namespace billprint
