#pragma once
// The report font at one size and weight, resolved against one paint device,
// with its glyphs looked up once: a text is laid out as a run of glyphs
// without going through the text shaper, which the report's texts (Chinese
// characters, digits and punctuation, no kerning) do not need.
#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <unordered_map>

class QPaintDevice;

namespace billprint {

class DeviceFont {
 public:
  DeviceFont(int pointSize, bool bold, QPaintDevice& device);

  const QFont& Font() const { return font_; }
  qreal Ascent() const { return ascent_; }
  qreal Height() const { return height_; }  // ascent and descent

  // Lays text out from x 0 on the baseline; false when the font lacks one of
  // its characters (or the face is synthesised), and the caller draws the
  // text with the full text layout, which can fall back to other fonts.
  bool Layout(const QString& text, QGlyphRun& run, qreal& width);
  // The width the text takes when drawn with the full text layout.
  qreal TextWidth(const QString& text) const;

 private:
  struct Glyph {
    quint32 index = 0;
    qreal advance = 0;
    bool known = false;
  };
  const Glyph& GlyphOf(char16_t c);

  QFont font_;
  QRawFont raw_;
  qreal ascent_ = 0;
  qreal height_ = 0;
  bool glyphRuns_ = false;
  std::array<Glyph, 128> ascii_{};
  std::unordered_map<char16_t, Glyph> others_;
  QPaintDevice& device_;
};

}  // namespace billprint
