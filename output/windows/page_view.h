// SPDX-License-Identifier: Apache-2.0
#pragma once
// The preview's page area: the pages of a report run one below the other, as
// a document viewer shows them, scrolled continuously. Only the pages in view
// are painted, on demand, with the page painter into an image the size of the
// part that needs repainting; the others are places on the scroll range, so
// memory and time do not grow with the page count or the zoom. The current
// page is the one that fills most of the view (the first of equals), or the
// one last gone to. Ctrl+wheel zooms.
#include <QAbstractScrollArea>

#include "engine/page_items.h"
#include "output/paint/page_fonts.h"

namespace billprint {

class PageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class ZoomMode { Fixed, FitWidth, FitPage };

  // pages must outlive the view.
  explicit PageView(const RenderedReport& pages, QWidget* parent = nullptr);

  int PageCount() const;
  int CurrentPage() const { return current_; }  // from 1; 0 without pages
  // Scrolls a page (clamped to the pages there are) to the top of the view.
  void SetCurrentPage(int page);
  // Turns to page and scrolls as little as needed to bring place (tenths of a
  // millimetre on the sheet) into view, the page then current.
  void ShowPlace(int page, const QRect& place);
  // Marks place (tenths of a millimetre) on page as the text found; page 0
  // takes the mark away.
  void SetHighlight(int page, const QRect& place);
  int HighlightPage() const { return highlightPage_; }

  // 1.0 shows the sheet at its real size on a 96-dpi screen.
  double Zoom() const;
  ZoomMode Mode() const { return mode_; }
  // A fixed zoom, clamped to kMinZoom..kMaxZoom.
  void SetZoom(double zoom);
  void SetZoomMode(ZoomMode mode);

  // The sheet's size on screen at the current zoom, in device-independent pixels.
  QSize SheetSize() const;
  // Where a page's sheet lies in the viewport now (off it when out of view).
  QRect SheetRect(int page) const;
  // How many times a page has been painted (each paint draws only the part
  // of one page that needs it).
  int PagePaints() const { return pagePaints_; }

 signals:
  void currentPageChanged(int page);
  void zoomChanged(double zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  static constexpr int kMargin = 12;  // grey around and between the sheets

  // Dots per inch of the image a page is painted into (device pixels): the
  // zoom's resolution rounded to a whole number, the rest painted as a scale.
  int PaintDpi() const;
  int Pitch() const;  // from one sheet's top to the next one's
  QSize ContentSize() const;
  // The content's top-left corner in viewport coordinates.
  QPoint ContentOrigin() const;
  void PaintSheet(QPainter& painter, int page, const QRect& exposed);
  // place (tenths of a millimetre on page's sheet) in content coordinates.
  QRect ContentPlace(int page, const QRect& place) const;
  void ApplyZoom(double zoom);
  double FitZoom() const;
  void UpdateScrollBars();
  // The page that fills most of the view: the current page after a scroll.
  int PageMostInView() const;
  void SetCurrent(int page);

  const RenderedReport& pages_;
  int current_ = 0;
  double zoom_ = 1.0;
  ZoomMode mode_ = ZoomMode::FitWidth;
  bool placing_ = false;  // scrolling to a page: the current page is the one gone to
  int wheelZoom_ = 0;     // Ctrl+wheel travel not yet turned into a zoom step
  int pagePaints_ = 0;
  int highlightPage_ = 0;
  QRect highlight_;  // tenths of a millimetre on highlightPage_'s sheet
  PageFonts fonts_;  // kept while the zoom stays: scrolling and turning pages read no glyph again
};

}  // namespace billprint
