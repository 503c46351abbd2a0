// SPDX-License-Identifier: Apache-2.0
#include "output/page_view.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "output/preview_zoom.h"
#include "output/report_output.h"

namespace billprint {
namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kTenthsPerInch = 254.0;
constexpr int kWheelNotch = 120;  // angle delta of one wheel step

}  // namespace

PageView::PageView(const RenderedReport& pages, QWidget* parent)
    : QAbstractScrollArea(parent), pages_(pages), current_(pages.pages.empty() ? 0 : 1) {
  setObjectName(QStringLiteral("billprintPreviewPages"));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

int PageView::PageCount() const { return static_cast<int>(pages_.pages.size()); }

void PageView::SetCurrentPage(int page) {
  if (PageCount() == 0) return;
  page = std::clamp(page, 1, PageCount());
  wheelAtEdge_ = 0;
  if (page == current_) return;
  current_ = page;
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
  viewport()->update();
  emit currentPageChanged(current_);
}

int PageView::PaintDpi() const {
  return std::max(1, static_cast<int>(std::lround(kScreenDpi * zoom_ * devicePixelRatioF())));
}

double PageView::Zoom() const { return zoom_; }

QSize PageView::SheetSize() const {
  const double scale = kScreenDpi * zoom_ / kTenthsPerInch;
  return QSize(static_cast<int>(std::lround(pages_.pageWidth * scale)),
               static_cast<int>(std::lround(pages_.pageHeight * scale)));
}

void PageView::SetZoom(double zoom) {
  mode_ = ZoomMode::Fixed;
  ApplyZoom(zoom);
}

void PageView::SetZoomMode(ZoomMode mode) {
  mode_ = mode;
  ApplyZoom(mode == ZoomMode::Fixed ? zoom_ : FitZoom());
}

double PageView::FitZoom() const {
  const QSize room = maximumViewportSize() - QSize(2 * kMargin, 2 * kMargin);
  const double fullWidth = pages_.pageWidth / kTenthsPerInch * kScreenDpi;
  const double fullHeight = pages_.pageHeight / kTenthsPerInch * kScreenDpi;
  double zoom = room.width() / fullWidth;
  if (mode_ == ZoomMode::FitPage) {
    zoom = std::min(zoom, room.height() / fullHeight);
  } else if (zoom * fullHeight > room.height()) {
    // The sheet will scroll: the vertical scroll bar takes its share of the width.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    zoom = (room.width() - bar) / fullWidth;
  }
  // Rounded down to a whole dot per inch, so that the fit never overflows.
  const double dpr = devicePixelRatioF();
  zoom = std::floor(zoom * kScreenDpi * dpr) / (kScreenDpi * dpr);
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

void PageView::ApplyZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  const double before = Zoom();
  // The point at the middle of the view stays there.
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const QSize oldContent = SheetSize() + QSize(2 * kMargin, 2 * kMargin);
  const double fx = (h->value() + viewport()->width() / 2.0) / oldContent.width();
  const double fy = (v->value() + viewport()->height() / 2.0) / oldContent.height();
  zoom_ = zoom;
  UpdateScrollBars();
  const QSize content = SheetSize() + QSize(2 * kMargin, 2 * kMargin);
  if (isVisible()) {
    h->setValue(static_cast<int>(std::lround(fx * content.width() - viewport()->width() / 2.0)));
    v->setValue(static_cast<int>(std::lround(fy * content.height() - viewport()->height() / 2.0)));
  } else {
    // Not yet shown: the page opens at its top.
    h->setValue(0);
    v->setValue(0);
  }
  viewport()->update();
  if (Zoom() != before) emit zoomChanged(Zoom());
}

void PageView::UpdateScrollBars() {
  const QSize content = SheetSize() + QSize(2 * kMargin, 2 * kMargin);
  // The room with or without scroll bars: a page that fits needs none.
  QSize room = maximumViewportSize();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const bool needV = content.height() > room.height();
  const bool needH = content.width() > room.width() - (needV ? bar : 0);
  if (needV && needH)
    room -= QSize(bar, bar);
  else if (needV)
    room.rwidth() -= bar;
  else if (needH)
    room.rheight() -= bar;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, content.width() - room.width()));
  h->setPageStep(room.width());
  v->setRange(0, std::max(0, content.height() - room.height()));
  v->setPageStep(room.height());
}

QRect PageView::SheetRect() const {
  const QSize sheet = SheetSize();
  const QSize view = viewport()->size();
  const int x = sheet.width() + 2 * kMargin <= view.width()
                    ? (view.width() - sheet.width()) / 2
                    : kMargin - horizontalScrollBar()->value();
  const int y = sheet.height() + 2 * kMargin <= view.height()
                    ? (view.height() - sheet.height()) / 2
                    : kMargin - verticalScrollBar()->value();
  return QRect(QPoint(x, y), sheet);
}

void PageView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  painter.fillRect(exposed, QColor(0x80, 0x80, 0x80));
  if (current_ == 0) return;
  const QRect sheet = SheetRect();
  painter.fillRect(sheet.translated(3, 3) & exposed, QColor(0x50, 0x50, 0x50));
  const QRect area = exposed & sheet;
  if (area.isEmpty()) return;

  // Only the exposed part of the sheet, in device pixels at the zoom's
  // resolution: the page painter places and sizes everything by the image's
  // dots per inch.
  const double dpr = devicePixelRatioF();
  QImage image(QSize(static_cast<int>(std::ceil(area.width() * dpr)),
                     static_cast<int>(std::ceil(area.height() * dpr))),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  const int dotsPerMetre = static_cast<int>(std::lround(PaintDpi() / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  {
    QPainter pagePainter(&image);
    pagePainter.translate(-(area.left() - sheet.left()) * dpr, -(area.top() - sheet.top()) * dpr);
    // The image's resolution is a whole number of dots per inch; a zoom between
    // two of them (12 % is 11.52 dpi) is the rest of the way as a scale.
    const double scale = kScreenDpi * zoom_ * dpr / PaintDpi();
    pagePainter.scale(scale, scale);
    PaintPage(pages_.pages[static_cast<std::size_t>(current_ - 1)], pagePainter, fonts_,
              pages_.pageWidth, pages_.pageHeight);
  }
  ++pagePaints_;
  image.setDevicePixelRatio(dpr);
  painter.drawImage(area.topLeft(), image);
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (mode_ == ZoomMode::Fixed) {
    UpdateScrollBars();
  } else {
    ApplyZoom(FitZoom());
  }
}

void PageView::scrollContentsBy(int dx, int dy) { viewport()->scroll(dx, dy); }

void PageView::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  if (event->modifiers() & Qt::ControlModifier) {
    wheelZoom_ += dy;
    double zoom = Zoom();
    for (; wheelZoom_ >= kWheelNotch; wheelZoom_ -= kWheelNotch) zoom = NextZoomStep(zoom);
    for (; wheelZoom_ <= -kWheelNotch; wheelZoom_ += kWheelNotch) zoom = PreviousZoomStep(zoom);
    if (zoom != Zoom()) SetZoom(zoom);
    event->accept();
    return;
  }
  // Past the bottom of a page the wheel turns to the next one, past the top
  // to the one before (its bottom), one page per wheel step.
  QScrollBar* v = verticalScrollBar();
  const bool atBottom = dy < 0 && v->value() == v->maximum() && current_ < PageCount();
  const bool atTop = dy > 0 && v->value() == v->minimum() && current_ > 1;
  if (atBottom || atTop) {
    wheelAtEdge_ += dy;
    if (std::abs(wheelAtEdge_) >= kWheelNotch) {
      const int page = current_ + (dy < 0 ? 1 : -1);
      SetCurrentPage(page);
      if (atTop) v->setValue(v->maximum());
    }
    event->accept();
    return;
  }
  wheelAtEdge_ = 0;
  QAbstractScrollArea::wheelEvent(event);
}

}  // namespace billprint
