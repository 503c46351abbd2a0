// SPDX-License-Identifier: Apache-2.0
#pragma once
// The operators' language: billprint's own translations (built into the
// program) and Qt's (its buttons and dialogs, from the system's Qt
// translations), chosen by the locale (LANG, LC_MESSAGES, LC_ALL). A language
// without translations keeps the English messages and Qt's own texts.
#include <QLocale>

namespace billprint {

// Installs the translations for locale in the running application, in place
// of any installed before. Returns whether billprint's own were found.
bool InstallTranslations(const QLocale& locale = QLocale::system());

}  // namespace billprint
