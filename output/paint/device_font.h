// SPDX-License-Identifier: Apache-2.0
#pragma once
// The report's text at one size and weight, resolved against one paint
// device. Which face draws each character, its glyph and its advance are the
// font chain's (output/pdf/font_chain.h), as in the PDF writer: this class
// only opens those faces in Qt at the device's pixel size and places the
// chain's glyphs, so a page paints the same glyph of the same face at the
// same place as a PDF draws it. Texts come as GBK bytes, one character (one,
// two or four bytes) at a time: what the line breaker measures here is
// exactly what is drawn, glyph by glyph, without the text shaper, which the
// report's texts (Chinese characters, digits and punctuation, no kerning) do
// not need.
//
// Bold is drawn as on every device (engine/report_text_width.h): the regular
// faces' glyphs with their outlines stroked over them, each double-byte
// character one layout pixel further on.
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPaintDevice;

namespace billprint {

class FontChain;

class DeviceFont {
 public:
  // Resolved against the device's resolution; the font keeps no reference
  // to the device and serves every device of the same resolution. Throws
  // BillprintError when a face of the chain cannot be opened for painting.
  DeviceFont(int pointSize, bool bold, const QPaintDevice& device);

  bool Bold() const { return bold_; }
  qreal Ascent() const { return ascent_; }
  qreal Height() const { return height_; }  // ascent and descent: one line
  qreal BoldStrokeWidth() const { return boldStroke_; }

  // The advance of one character (one, two or four bytes) in device pixels.
  qreal CharWidth(std::string_view character);
  // Lays a GBK text out from x 0 on the baseline, one glyph run for each face
  // it draws with.
  void Layout(std::string_view gbk, std::vector<QGlyphRun>& runs);
  // The outlines of the text as Layout places it, from x 0 on the baseline.
  QPainterPath Outline(std::string_view gbk);

 private:
  const QRawFont& Face(std::size_t face);
  const QPainterPath& GlyphPath(std::size_t face, quint32 glyph);

  FontChain& chain_;
  qreal pixelSize_ = 0;
  std::vector<QRawFont> faces_;  // by the chain's face index, opened on first use
  qreal unitScale_ = 1;          // device pixels per unit of the report font
  bool bold_;
  qreal ascent_ = 0;
  qreal height_ = 0;
  qreal boldExtra_ = 0;  // a bold double-byte character's extra advance
  qreal boldStroke_ = 0;
  struct Placed {
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
  };
  std::vector<Placed> placed_;                             // by face: one line being laid out
  std::unordered_map<std::uint64_t, QPainterPath> paths_;  // by face << 32 | glyph
};

}  // namespace billprint
