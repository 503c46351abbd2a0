// SPDX-License-Identifier: Apache-2.0
#include "output/paint/report_fonts.h"

#include <QChar>
#include <QPainterPath>
#include <QStringList>
#include <mutex>

namespace billprint {

// Ties the report font's family names to the installed faces and builds the QFont from them.
// OpenReportFont installs the substitutes itself before it resolves a face, since resolving first
// could settle on some other face; ReportFont alone does not install them.
void InstallReportFontSubstitutes() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList faces = {QStringLiteral("AR PL UMing CN"),
                               QStringLiteral("Noto Serif CJK SC")};
    for (const char* name : {"新宋体", "NSimSun", "宋体", "SimSun"}) {
      QFont::insertSubstitutions(QString::fromUtf8(name), faces);
    }
  });
}

QFont ReportFont(int pointSize, bool bold) {
  QFont font(QString::fromUtf8(kReportFontFamily));
  // Resolved against the painter's device: the pixel size follows the
  // device resolution exactly, whatever it is.
  font.setPointSize(pointSize > 0 ? pointSize : 10);
  font.setBold(bold);
  font.setKerning(false);
  font.setStyleHint(QFont::Serif);
  return font;
}

QRawFont OpenReportFont() {
  InstallReportFontSubstitutes();
  QRawFont font = QRawFont::fromFont(ReportFont(10, false));
  if (font.isValid()) {
    const QChar character(0x5B57);  // 字
    // count goes in as the room at glyph and comes back as the number of glyphs found.
    quint32 glyph = 0;
    int count = 1;
    if (font.glyphIndexesForChars(&character, 1, &glyph, &count) && count == 1) {
      // The path is dropped: asking for it is what makes the engine load an outline.
      font.pathForGlyph(glyph);
    }
  }
  return font;
}

}  // namespace billprint
