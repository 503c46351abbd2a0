#include "layouts/output/device_font.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include "layouts/output/report_fonts.h"

namespace billprint {

DeviceFont::DeviceFont(int pointSize, bool bold, QPaintDevice& device)
    // Resolved against the device as QPainter::setFont does: the pixel size
    // follows the device resolution exactly.
    : font_(ReportFont(pointSize, bold), &device), device_(device) {
  const QFontMetricsF metrics(font_, &device_);
  ascent_ = metrics.ascent();
  height_ = metrics.ascent() + metrics.descent();
  raw_ = QRawFont::fromFont(font_);
  // A bold that the face lacks is drawn by Qt's own emboldening, which a
  // plain glyph run would lose.
  glyphRuns_ = raw_.isValid() && (!bold || raw_.weight() >= QFont::DemiBold);
}

const DeviceFont::Glyph& DeviceFont::GlyphOf(char16_t c) {
  Glyph& glyph = c < ascii_.size() ? ascii_[c] : others_[c];
  if (!glyph.known) {
    const QChar ch(c);
    int count = 1;
    raw_.glyphIndexesForChars(&ch, 1, &glyph.index, &count);
    QPointF advance;
    if (glyph.index != 0) raw_.advancesForGlyphIndexes(&glyph.index, &advance, 1);
    glyph.advance = advance.x();
    glyph.known = true;
  }
  return glyph;
}

bool DeviceFont::Layout(const QString& text, QGlyphRun& run, qreal& width) {
  if (!glyphRuns_) return false;
  QList<quint32> indexes;
  QList<QPointF> positions;
  indexes.reserve(text.size());
  positions.reserve(text.size());
  qreal x = 0;
  for (const QChar ch : text) {
    if (ch.isSurrogate()) return false;
    const Glyph& glyph = GlyphOf(ch.unicode());
    if (glyph.index == 0) return false;
    indexes.push_back(glyph.index);
    positions.push_back(QPointF(x, 0));
    x += glyph.advance;
  }
  width = x;
  run.setRawFont(raw_);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  return true;
}

qreal DeviceFont::TextWidth(const QString& text) const {
  return QFontMetricsF(font_, &device_).horizontalAdvance(text);
}

}  // namespace billprint
