// SPDX-License-Identifier: Apache-2.0
// billprint-render-png.so: billprint-render's PNG pages, painted with Qt.
#include <QGuiApplication>
#include <QRawFont>
#include <QString>
#include <cstdlib>
#include <iostream>
#include <string>
#include <type_traits>

#include "output/paint/png_page_writer.h"
#include "output/paint/report_fonts.h"
#include "programs/billprint-render/png_pages.h"

namespace {

// Qt's own chatter (a missing XDG_RUNTIME_DIR, platform notes) stays out of
// the one-line error contract; its critical messages still come through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::cerr << "billprint-render: " << message.toStdString() << '\n';
  }
}

// The application object that fonts and painting need; a renderer needs no
// display, so Qt draws offscreen unless told otherwise. The report font is
// opened at once, before the run loads the job's record tables (see
// OpenReportFont).
struct Painting {
  Painting(int& argc, char** argv)
      : application(argc, argv), reportFont(billprint::OpenReportFont()) {}
  QGuiApplication application;
  QRawFont reportFont;
};

// Lives until the process ends and is never destroyed: at exit Qt's own
// statics may be gone before a static application would be.
Painting* g_painting = nullptr;

void StartPainting() {
  if (g_painting != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietQtMessages);
  static char programName[] = "billprint-render";
  static char* qtArgv[] = {programName, nullptr};
  static int qtArgc = 1;
  g_painting = new Painting(qtArgc, qtArgv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) billprint::PageWriter* billprint_render_png_pages(
    const std::string* prefix, int dpi) {
  StartPainting();
  return new billprint::PngPageWriter(*prefix, dpi);
}

// The entry's type is the one billprint-render calls through.
static_assert(std::is_same_v<decltype(&billprint_render_png_pages), billprint::PngPagesEntry>);
