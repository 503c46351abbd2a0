// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report font at one size and weight, resolved against one paint device,
// with each character's glyph and advance looked up once. Texts come as GBK
// bytes, one character (one or two bytes) at a time: what the line breaker
// measures here is exactly what is drawn, glyph by glyph, without the text
// shaper, which the report's texts (Chinese characters, digits and
// punctuation, no kerning) do not need.
//
// Bold is drawn as on every device (engine/report_text_width.h): the regular
// face's glyphs with their outlines stroked over them, each double-byte
// character one layout pixel further on.
#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

class QPaintDevice;

namespace billprint {

class DeviceFont {
 public:
  // Resolved against the device's resolution; the font keeps no reference
  // to the device and serves every device of the same resolution.
  DeviceFont(int pointSize, bool bold, const QPaintDevice& device);

  const QFont& Font() const { return font_; }
  bool Bold() const { return bold_; }
  qreal Ascent() const { return ascent_; }
  qreal Height() const { return height_; }  // ascent and descent: one line
  qreal BoldStrokeWidth() const { return boldStroke_; }

  // The advance of one GBK character (one or two bytes) in device pixels.
  qreal CharWidth(std::string_view character);
  // Lays a GBK text out from x 0 on the baseline, at the advances CharWidth
  // gives; false when the face lacks one of its characters, and the caller
  // draws Text(gbk) with the full text layout, which can fall back to other
  // fonts.
  bool Layout(std::string_view gbk, QGlyphRun& run);
  // The outlines of the text as Layout places it (or as the full text layout
  // draws it), from x 0 on the baseline.
  QPainterPath Outline(std::string_view gbk);
  QString Text(std::string_view gbk) const;

 private:
  struct Character {
    quint32 glyph = 0;  // 0: drawn by the full text layout
    qreal advance = 0;
    bool known = false;
  };
  Character& CharacterOf(std::string_view character);
  const QPainterPath& GlyphPath(quint32 glyph);

  QFont font_;
  QRawFont raw_;        // at the device's exact pixel size
  QRawFont fontUnits_;  // at one pixel per font unit: exact advances
  qreal unitScale_ = 1;
  bool bold_;
  qreal ascent_ = 0;
  qreal height_ = 0;
  qreal boldExtra_ = 0;  // a bold double-byte character's extra advance
  qreal boldStroke_ = 0;
  std::array<Character, 256> singleBytes_{};
  std::unordered_map<std::uint16_t, Character> doubleBytes_;
  std::unordered_map<quint32, QPainterPath> paths_;
};

}  // namespace billprint
