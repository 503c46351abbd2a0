// billprint-render: lays out the statement of a print job file without a
// printer or a window, and writes its pages as PDF, PNG and/or JSON. The job
// file is never deleted. See render_options.cpp for the command line.
#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QString>

#include "launcher/render/json_file.h"
#include "launcher/render/render_job.h"
#include "launcher/render/render_options.h"
#include "layouts/engine/gbk_codec.h"
#include "layouts/output/report_output.h"
#include "statement/billprint_error.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitJobFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoLayout = 3;

// Qt's own chatter (a missing XDG_RUNTIME_DIR, platform notes) stays out of
// the one-line error contract; its critical messages still come through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::cerr << "billprint-render: " << message.toStdString() << '\n';
  }
}

void WritePaintedOutputs(const billprint::RenderOptions& options,
                         const billprint::RenderedReport& pages) {
  // A renderer needs no display: Qt draws offscreen unless told otherwise.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietQtMessages);
  static char programName[] = "billprint-render";
  static char* qtArgv[] = {programName, nullptr};
  int qtArgc = 1;
  QGuiApplication application(qtArgc, qtArgv);
  if (options.pdfPath) billprint::WritePdf(pages, *options.pdfPath);
  if (options.pngPrefix) billprint::WritePngs(pages, *options.pngPrefix, options.pngDpi);
}

int Fail(const std::string& gbkMessage) {
  std::cerr << "billprint-render: " << billprint::GbkToUtf8(gbkMessage) << std::endl;
  return kExitJobFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Keep the large page buffers of PDF output instead of returning them to the
  // system after every page and faulting them in again.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);

  billprint::RenderOptions options;
  try {
    options = billprint::ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const billprint::UsageError& error) {
    std::cerr << "billprint-render: " << error.what() << '\n' << billprint::kRenderUsage;
    return kExitUsage;
  }
  if (options.help) {
    std::cout << billprint::kRenderUsage;
    return kExitDone;
  }

  try {
    const std::optional<billprint::RenderedReport> pages = billprint::RenderJobFile(options);
    if (!pages) {
      std::cerr << "billprint-render: line 0 of " << options.jobPath
                << " names no layout (\"0\", \"1\" or \"2\"); nothing written\n";
      return kExitNoLayout;
    }
    if (options.jsonPath) billprint::WriteJsonFile(*pages, *options.jsonPath);
    if (options.NeedsPainting()) WritePaintedOutputs(options, *pages);
  } catch (const billprint::BillprintError& error) {
    return Fail(error.what());
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  return kExitDone;
}
