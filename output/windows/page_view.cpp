// SPDX-License-Identifier: Apache-2.0
#include "output/windows/page_view.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "output/paint/page_painter.h"
#include "output/windows/preview_zoom.h"

namespace billprint {
namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kTenthsPerInch = 254.0;
constexpr int kWheelNotch = 120;  // angle delta of one wheel step

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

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

void PageView::SetCurrent(int page) {
  if (page == current_) return;
  current_ = page;
  emit currentPageChanged(current_);
}

void PageView::SetCurrentPage(int page) {
  if (PageCount() == 0) return;
  page = std::clamp(page, 1, PageCount());
  // The sheet's top edge at the view's top, its margin above it. Near the end
  // the scroll range stops short; the page gone to is current all the same.
  placing_ = true;
  verticalScrollBar()->setValue((page - 1) * Pitch());
  placing_ = false;
  SetCurrent(page);
}

QRect PageView::ContentPlace(int page, const QRect& place) const {
  const double scale = kScreenDpi * zoom_ / kTenthsPerInch;
  const int sheetTop = kMargin + (page - 1) * Pitch();
  return QRect(
      QPoint(kMargin + static_cast<int>(std::floor(place.left() * scale)),
             sheetTop + static_cast<int>(std::floor(place.top() * scale))),
      QPoint(kMargin + static_cast<int>(std::ceil((place.left() + place.width()) * scale)),
             sheetTop + static_cast<int>(std::ceil((place.top() + place.height()) * scale))));
}

void PageView::ShowPlace(int page, const QRect& place) {
  if (PageCount() == 0) return;
  page = std::clamp(page, 1, PageCount());
  const QRect wanted = ContentPlace(page, place);
  const QSize view = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // Left alone when the place is in view already; else centred on it.
  const auto bring = [](QScrollBar* bar, int from, int to, int room) {
    if (from >= bar->value() && to <= bar->value() + room) return;
    bar->setValue((from + to) / 2 - room / 2);
  };
  placing_ = true;
  bring(v, wanted.top(), wanted.bottom(), view.height());
  bring(h, wanted.left(), wanted.right(), view.width());
  placing_ = false;
  SetCurrent(page);
}

void PageView::SetHighlight(int page, const QRect& place) {
  highlightPage_ = page;
  highlight_ = place;
  viewport()->update();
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

int PageView::Pitch() const { return SheetSize().height() + kMargin; }

QSize PageView::ContentSize() const {
  const int count = PageCount();
  return QSize(SheetSize().width() + 2 * kMargin,
               kMargin + count * Pitch() + (count == 0 ? kMargin : 0));
}

QPoint PageView::ContentOrigin() const {
  // Content smaller than the view is centred in it; larger content scrolls.
  const QSize content = ContentSize();
  const QSize view = viewport()->size();
  return QPoint(content.width() <= view.width() ? (view.width() - content.width()) / 2
                                                : -horizontalScrollBar()->value(),
                content.height() <= view.height() ? (view.height() - content.height()) / 2
                                                  : -verticalScrollBar()->value());
}

QRect PageView::SheetRect(int page) const {
  return QRect(ContentOrigin() + QPoint(kMargin, kMargin + (page - 1) * Pitch()), SheetSize());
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
  const QSize most = maximumViewportSize();
  const QSize room = most - QSize(2 * kMargin, 2 * kMargin);
  const double fullWidth = pages_.pageWidth / kTenthsPerInch * kScreenDpi;
  const double fullHeight = pages_.pageHeight / kTenthsPerInch * kScreenDpi;
  const int count = std::max(PageCount(), 1);
  const auto fit = [&](int width) {
    const double zoom = width / fullWidth;
    return mode_ == ZoomMode::FitPage ? std::min(zoom, room.height() / fullHeight) : zoom;
  };
  double zoom = fit(room.width());
  // Pages that will scroll: the vertical scroll bar takes its share of the width.
  if (count * (fullHeight * zoom + kMargin) + kMargin > most.height()) {
    zoom = fit(room.width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  }
  // Rounded down to a whole dot per inch, so that the fit never overflows.
  const double dpr = devicePixelRatioF();
  zoom = std::floor(zoom * kScreenDpi * dpr) / (kScreenDpi * dpr);
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

void PageView::ApplyZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  const double before = Zoom();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // The point at the middle of the view stays there: across, as a share of
  // the width; down, as a place within the pages' pitch.
  const QSize view = viewport()->size();
  const double across = (h->value() + view.width() / 2.0) / ContentSize().width();
  const double down = (v->value() + view.height() / 2.0 - kMargin) / Pitch();
  zoom_ = zoom;
  // Scrolling to the place that stays is no scroll by the user.
  placing_ = true;
  UpdateScrollBars();
  if (!isVisible() || mode_ == ZoomMode::FitPage) {
    // Not yet shown, or the whole page asked for: the current page from its top.
    h->setValue(0);
    v->setValue(std::max(current_ - 1, 0) * Pitch());
  } else {
    h->setValue(static_cast<int>(std::lround(across * ContentSize().width() - view.width() / 2.0)));
    v->setValue(static_cast<int>(std::lround(down * Pitch() + kMargin - view.height() / 2.0)));
  }
  placing_ = false;
  viewport()->update();
  if (Zoom() != before) emit zoomChanged(Zoom());
}

void PageView::UpdateScrollBars() {
  const QSize content = ContentSize();
  // The room with or without scroll bars: pages that fit need none.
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

int PageView::PageMostInView() const {
  if (PageCount() == 0) return 0;
  const int top = -ContentOrigin().y();  // the view's top in content coordinates
  const int bottom = top + viewport()->height();
  const int pitch = Pitch();
  const int sheet = SheetSize().height();
  const int first = std::clamp(FloorDiv(top - kMargin, pitch) + 1, 1, PageCount());
  const int last = std::clamp(FloorDiv(bottom - kMargin, pitch) + 1, 1, PageCount());
  int best = first;
  int bestShown = -1;
  for (int page = first; page <= last; ++page) {
    const int sheetTop = kMargin + (page - 1) * pitch;
    const int shown = std::min(bottom, sheetTop + sheet) - std::max(top, sheetTop);
    if (shown > bestShown) {
      best = page;
      bestShown = shown;
    }
  }
  return best;
}

void PageView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  painter.fillRect(exposed, QColor(0x80, 0x80, 0x80));
  if (PageCount() == 0) return;
  // Only the pages the exposed part crosses: the rest are not touched.
  const int pitch = Pitch();
  const int originY = ContentOrigin().y();
  const int first =
      std::clamp(FloorDiv(exposed.top() - originY - kMargin, pitch) + 1, 1, PageCount());
  const int last =
      std::clamp(FloorDiv(exposed.bottom() - originY - kMargin, pitch) + 1, 1, PageCount());
  for (int page = first; page <= last; ++page) PaintSheet(painter, page, exposed);
}

void PageView::PaintSheet(QPainter& painter, int page, const QRect& exposed) {
  const QRect sheet = SheetRect(page);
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
    PaintPage(pages_.pages[static_cast<std::size_t>(page - 1)], pagePainter, fonts_,
              pages_.pageWidth, pages_.pageHeight);
  }
  ++pagePaints_;
  image.setDevicePixelRatio(dpr);
  painter.drawImage(area.topLeft(), image);
  if (page == highlightPage_) {
    // The text found, under a see-through marker with a frame around it.
    const QRect mark =
        ContentPlace(page, highlight_).translated(ContentOrigin()).adjusted(-2, -2, 2, 2);
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(mark, QColor(255, 200, 0, 110));
    painter.setPen(QPen(QColor(230, 120, 0), 2));
    painter.drawRect(mark);
    painter.restore();
  }
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (mode_ == ZoomMode::Fixed) {
    UpdateScrollBars();
  } else {
    ApplyZoom(FitZoom());
  }
}

void PageView::scrollContentsBy(int dx, int dy) {
  viewport()->scroll(dx, dy);
  // Scrolled by the user: the page that fills most of the view is current.
  if (dy != 0 && !placing_) SetCurrent(PageMostInView());
}

void PageView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    wheelZoom_ += event->angleDelta().y();
    double zoom = Zoom();
    for (; wheelZoom_ >= kWheelNotch; wheelZoom_ -= kWheelNotch) zoom = NextZoomStep(zoom);
    for (; wheelZoom_ <= -kWheelNotch; wheelZoom_ += kWheelNotch) zoom = PreviousZoomStep(zoom);
    if (zoom != Zoom()) SetZoom(zoom);
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

}  // namespace billprint
