#include "layouts/output/report_fonts.h"

#include <QStringList>
#include <mutex>

namespace billprint {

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

}  // namespace billprint
