// SPDX-License-Identifier: Apache-2.0
#include "output/device_font.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include "common/gbk_bytes.h"
#include "engine/report_text_width.h"
#include "output/gbk_qstring.h"
#include "output/report_fonts.h"

namespace billprint {

DeviceFont::DeviceFont(int pointSize, bool bold, const QPaintDevice& device)
    // Resolved against the device as QPainter::setFont does. The glyphs are
    // the regular face's: bold is drawn on top of them (see the header).
    : font_(ReportFont(pointSize, false), &device), bold_(bold) {
  // The exact size in device pixels; the font system rounds it to whole
  // pixels (10 pt at 96 dpi becomes 13 px instead of 13.33), and a face with
  // bitmap strikes rounds its advances too. Sizes and advances are taken from
  // the outlines instead, so that a text has the same proportions, and
  // breaks into the same lines, on paper, screen and image.
  const qreal pixelSize = font_.pointSizeF() * device.logicalDpiY() / 72.0;
  raw_ = QRawFont::fromFont(font_);
  if (raw_.isValid() && raw_.unitsPerEm() > 0) {
    raw_.setPixelSize(pixelSize);
    fontUnits_ = raw_;
    fontUnits_.setPixelSize(raw_.unitsPerEm());
    unitScale_ = pixelSize / raw_.unitsPerEm();
    ascent_ = fontUnits_.ascent() * unitScale_;
    height_ = (fontUnits_.ascent() + fontUnits_.descent()) * unitScale_;
  } else {
    raw_ = QRawFont();
    // The font carries the device's resolution.
    const QFontMetricsF metrics(font_);
    ascent_ = metrics.ascent();
    height_ = metrics.ascent() + metrics.descent();
  }
  if (bold_) {
    boldExtra_ = device.logicalDpiX() * kBoldExtraInch;
    boldStroke_ = pixelSize * kBoldStrokeEm;
  }
}

DeviceFont::Character& DeviceFont::CharacterOf(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  Character& info = character.size() == 2
                        ? doubleBytes_[static_cast<std::uint16_t>(
                              first << 8 | static_cast<unsigned char>(character[1]))]
                        : singleBytes_[first];
  if (info.known) return info;
  info.known = true;
  const QString text = GbkToQString(character);
  // One UTF-16 unit that the face has: a glyph of its own. Anything else
  // (bytes that are not GBK, characters the face lacks) takes the full text
  // layout.
  if (raw_.isValid() && text.size() == 1) {
    const QChar ch = text.front();
    int count = 1;
    quint32 index = 0;
    if (raw_.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1 && index != 0) {
      QPointF advance;
      fontUnits_.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics);
      info.glyph = index;
      info.advance = advance.x() * unitScale_;
    }
  }
  if (info.glyph == 0) info.advance = QFontMetricsF(font_).horizontalAdvance(text);
  if (character.size() == 2) info.advance += boldExtra_;
  return info;
}

qreal DeviceFont::CharWidth(std::string_view character) {
  return character.empty() ? 0 : CharacterOf(character).advance;
}

bool DeviceFont::Layout(std::string_view gbk, QGlyphRun& run) {
  QList<quint32> indexes;
  QList<QPointF> positions;
  indexes.reserve(static_cast<qsizetype>(gbk.size()));
  positions.reserve(static_cast<qsizetype>(gbk.size()));
  qreal x = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharLength(gbk, i);
    const Character& info = CharacterOf(gbk.substr(i, length));
    if (info.glyph == 0) return false;
    indexes.push_back(info.glyph);
    positions.push_back(QPointF(x, 0));
    x += info.advance;
    i += length;
  }
  run.setRawFont(raw_);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  return true;
}

const QPainterPath& DeviceFont::GlyphPath(quint32 glyph) {
  const auto found = paths_.find(glyph);
  if (found != paths_.end()) return found->second;
  return paths_.emplace(glyph, raw_.pathForGlyph(glyph)).first->second;
}

QPainterPath DeviceFont::Outline(std::string_view gbk) {
  QPainterPath outline;
  qreal x = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharLength(gbk, i);
    const Character& info = CharacterOf(gbk.substr(i, length));
    if (info.glyph == 0) {
      QPainterPath text;
      text.addText(QPointF(0, 0), font_, Text(gbk));
      return text;
    }
    outline.addPath(GlyphPath(info.glyph).translated(x, 0));
    x += info.advance;
    i += length;
  }
  return outline;
}

QString DeviceFont::Text(std::string_view gbk) const { return GbkToQString(gbk); }

}  // namespace billprint
