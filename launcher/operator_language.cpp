// SPDX-License-Identifier: Apache-2.0
#include "launcher/operator_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace billprint {

bool InstallTranslations(const QLocale& locale) {
  // Kept for the program's life; a translator that finds no file for the
  // locale is left out.
  static QTranslator own;
  static QTranslator qt;
  QCoreApplication::removeTranslator(&own);
  QCoreApplication::removeTranslator(&qt);
  const bool found =
      own.load(locale, QStringLiteral("billprint"), QStringLiteral("_"), QStringLiteral(":/i18n"));
  if (found) QCoreApplication::installTranslator(&own);
  if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qt);
  }
  return found;
}

}  // namespace billprint
