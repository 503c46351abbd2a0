// SPDX-License-Identifier: Apache-2.0
#include "output/paint/device_font.h"

#include <QByteArray>
#include <QFont>
#include <QPaintDevice>
#include <QString>

#include "common/billprint_error.h"
#include "common/gbk_bytes.h"
#include "engine/report_text_width.h"
#include "output/paint/report_fonts.h"
#include "output/pdf/font_chain.h"

namespace billprint {
namespace {

bool SameFace(const QRawFont& raw, const FontProgram& program) {
  if (!raw.isValid()) return false;
  const QByteArray head = raw.fontTable("head");
  return head.size() == static_cast<qsizetype>(program.HeadTable().size()) &&
         std::equal(head.begin(), head.end(), program.HeadTable().begin());
}

// The chain's face as Qt opens it: by its family (fontconfig picks the same
// file and face), or from its file; either way checked to be the very face
// the chain reads its glyphs from.
QRawFont OpenFace(const FontChain::FaceFile& file, const FontProgram& program, qreal pixelSize) {
  QFont font(QString::fromStdString(file.family));
  font.setStyleStrategy(QFont::NoFontMerging);
  font.setKerning(false);
  QRawFont raw = QRawFont::fromFont(font);
  if (!SameFace(raw, program) && file.index == 0) {
    raw.loadFromFile(QString::fromStdString(file.path), pixelSize, QFont::PreferDefaultHinting);
  }
  if (!SameFace(raw, program)) {
    throw BillprintError("Cannot draw with the font " + file.family + " (" + file.path +
                         "): the window system does not open that face");
  }
  raw.setPixelSize(pixelSize);
  return raw;
}

}  // namespace

DeviceFont::DeviceFont(int pointSize, bool bold, const QPaintDevice& device)
    : chain_(FontChain::Shared()), bold_(bold) {
  // The exact size in device pixels; the font system rounds it to whole
  // pixels (10 pt at 96 dpi becomes 13 px instead of 13.33), and a face with
  // bitmap strikes rounds its advances too. Sizes and advances are taken from
  // the outlines instead, so that a text has the same proportions, and
  // breaks into the same lines, on paper, screen and image.
  pixelSize_ = (pointSize > 0 ? pointSize : 10) * device.logicalDpiY() / 72.0;
  faces_.resize(chain_.FaceCount());
  const QRawFont& report = Face(0);
  QRawFont fontUnits = report;
  fontUnits.setPixelSize(report.unitsPerEm());
  unitScale_ = pixelSize_ / chain_.ReportFace().UnitsPerEm();
  ascent_ = fontUnits.ascent() * pixelSize_ / report.unitsPerEm();
  height_ = (fontUnits.ascent() + fontUnits.descent()) * pixelSize_ / report.unitsPerEm();
  if (bold_) {
    boldExtra_ = device.logicalDpiX() * kBoldExtraInch;
    boldStroke_ = pixelSize_ * kBoldStrokeEm;
  }
}

const QRawFont& DeviceFont::Face(std::size_t face) {
  QRawFont& raw = faces_[face];
  if (!raw.isValid()) raw = OpenFace(chain_.FileOf(face), chain_.Face(face), pixelSize_);
  return raw;
}

qreal DeviceFont::CharWidth(std::string_view character) {
  if (character.empty()) return 0;
  return chain_.Resolve(character).advance * unitScale_ +
         (IsWideCharLength(character.size()) ? boldExtra_ : 0);
}

void DeviceFont::Layout(std::string_view gbk, std::vector<QGlyphRun>& runs) {
  placed_.resize(faces_.size());
  for (Placed& placed : placed_) {
    placed.glyphs.clear();
    placed.positions.clear();
  }
  qreal x = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharLength(gbk, i);
    const ChainCharacter& character = chain_.Resolve(gbk.substr(i, length));
    for (std::uint8_t k = 0; k < character.count; ++k) {
      const GlyphPiece& piece = character.pieces[k];
      placed_[piece.face].glyphs.push_back(piece.glyph);
      placed_[piece.face].positions.push_back(QPointF(x, 0));
      x += piece.advance * unitScale_;
    }
    if (IsWideCharLength(length)) x += boldExtra_;
    i += length;
  }
  runs.clear();
  for (std::size_t face = 0; face < placed_.size(); ++face) {
    const Placed& placed = placed_[face];
    if (placed.glyphs.empty()) continue;
    QGlyphRun run;
    run.setRawFont(Face(face));
    run.setGlyphIndexes(QList<quint32>(placed.glyphs.begin(), placed.glyphs.end()));
    run.setPositions(QList<QPointF>(placed.positions.begin(), placed.positions.end()));
    runs.push_back(std::move(run));
  }
}

const QPainterPath& DeviceFont::GlyphPath(std::size_t face, quint32 glyph) {
  const std::uint64_t key = static_cast<std::uint64_t>(face) << 32 | glyph;
  const auto found = paths_.find(key);
  if (found != paths_.end()) return found->second;
  return paths_.emplace(key, Face(face).pathForGlyph(glyph)).first->second;
}

QPainterPath DeviceFont::Outline(std::string_view gbk) {
  QPainterPath outline;
  qreal x = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = GbkCharLength(gbk, i);
    const ChainCharacter& character = chain_.Resolve(gbk.substr(i, length));
    for (std::uint8_t k = 0; k < character.count; ++k) {
      const GlyphPiece& piece = character.pieces[k];
      outline.addPath(GlyphPath(piece.face, piece.glyph).translated(x, 0));
      x += piece.advance * unitScale_;
    }
    if (IsWideCharLength(length)) x += boldExtra_;
    i += length;
  }
  return outline;
}

}  // namespace billprint
