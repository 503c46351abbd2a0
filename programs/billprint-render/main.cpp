// SPDX-License-Identifier: Apache-2.0
// billprint-render: lays out the statement of a print job file without a
// printer or a window, and writes its pages as PDF, PNG and/or JSON. The job
// file is never deleted. See render_options.cpp for the command line.
#include <malloc.h>

#include <QGuiApplication>
#include <QRawFont>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billprint_version.h"
#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "common/termination.h"
#include "job/error_text.h"
#include "job/job_lines.h"
#include "job/render_job.h"
#include "layouts/alignment_page.h"
#include "layouts/layout_registry.h"
#include "output/json_page_writer.h"
#include "output/page_fonts.h"
#include "output/page_writer.h"
#include "output/pdf_page_writer.h"
#include "output/png_page_writer.h"
#include "output/report_fonts.h"
#include "programs/billprint-render/output_paths.h"
#include "programs/billprint-render/render_options.h"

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

// The application object that fonts and painting need; a renderer needs no
// display, so Qt draws offscreen unless told otherwise.
std::unique_ptr<QGuiApplication> StartGui() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietQtMessages);
  static char programName[] = "billprint-render";
  static char* qtArgv[] = {programName, nullptr};
  static int qtArgc = 1;
  return std::make_unique<QGuiApplication>(qtArgc, qtArgv);
}

// The outputs the options ask for, with title (GBK) where a format keeps one.
billprint::PageWriters Outputs(const billprint::RenderOptions& options, const std::string& title,
                               billprint::PageFonts& pdfFonts) {
  billprint::PageWriters outputs;
  if (options.jsonPath) {
    outputs.Add(std::make_unique<billprint::JsonPageWriter>(*options.jsonPath, title));
  }
  if (options.pdfPath) {
    auto pdf = std::make_unique<billprint::PdfPageWriter>(*options.pdfPath, title);
    pdf->UseFonts(pdfFonts);
    outputs.Add(std::move(pdf));
  }
  if (options.pngPrefix) {
    outputs.Add(std::make_unique<billprint::PngPageWriter>(*options.pngPrefix, options.pngDpi));
  }
  return outputs;
}

// The pre-printed form's alignment page as it is designed: a file is never
// moved by a printer's offsets.
int RenderAlignmentPage(const billprint::RenderOptions& options) {
  billprint::RenderedReport sheet = billprint::PreprintedFormAlignmentPage(billprint::AlignmentNote(
      {"not moved: x +0.0 mm, y +0.0 mm (billprint --alignment-page moves it by",
       "the offsets of the printer it prints on)"}));
  billprint::PageFonts pdfFonts;
  billprint::PageWriters outputs = Outputs(options, sheet.title, pdfFonts);
  for (billprint::Page& page : sheet.pages) outputs.WritePage(page);
  outputs.FinishAndCommit();
  return kExitDone;
}

int Render(const billprint::RenderOptions& options) {
  // Outputs that would overwrite each other or the job file: nothing is written.
  if (const std::optional<std::string> conflict = billprint::OutputPathConflict(options)) {
    std::cerr << "billprint-render: " << *conflict << "; nothing written\n";
    return kExitUsage;
  }
  if (options.pngPrefix) billprint::RefuseLinkedPngPages(*options.pngPrefix);
  // Painting starts before the job is read: what the font engine reads once
  // per process then never comes on top of a long job's data.
  std::unique_ptr<QGuiApplication> application;
  QRawFont reportFont;
  if (options.NeedsPainting()) {
    application = StartGui();
    reportFont = billprint::OpenReportFont();
  }
  if (options.alignmentPage) return RenderAlignmentPage(options);
  billprint::RenderJob job(options.jobPath, options.Parameters());
  // From here on keep the large page buffers of PDF output instead of
  // returning them to the system after every page and faulting them in
  // again. Not earlier: the job file's transient read buffers should go back.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  if (!job.HasLayout()) {
    std::cerr << "billprint-render: line 0 of " << options.jobPath << " names no layout ("
              << billprint::LayoutCodesText() << "); nothing written\n";
    return kExitNoLayout;
  }

  // Every output takes each page as the run completes it: memory stays flat
  // however many pages the statement has. A long job's record tables are
  // large: the PDF's fonts let the font file's pages go as they read them.
  billprint::PageFonts pdfFonts;
  pdfFonts.ReleaseFontFilePages(job.Long());
  billprint::PageWriters outputs = Outputs(options, job.Title(), pdfFonts);
  job.Run([&](billprint::Page& page) { outputs.WritePage(page); });
  // Every file complete on disk before any is put in place: a full disk
  // fails the run with none of them written.
  outputs.FinishAndCommit();
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  // A signal or a lack of memory never leaves a temporary output file behind.
  billprint::InstallTerminationHandlers("billprint-render");
  billprint::RenderOptions options;
  try {
    options = billprint::ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const billprint::UsageError& error) {
    std::cerr << billprint::UsageLine("billprint-render", error.what());
    return kExitUsage;
  }
  if (options.help) {
    std::cout << billprint::kRenderUsage;
    return kExitDone;
  }
  if (options.version) {
    std::cout << "billprint-render " << BILLPRINT_VERSION << '\n';
    return kExitDone;
  }
  try {
    return Render(options);
  } catch (const std::exception& error) {
    // The launcher's error box keeps its designed text; here the system's
    // reason helps whoever runs the renderer ("Out of memory" included).
    std::cerr << "billprint-render: " << billprint::ErrorTextUtf8(error) << '\n';
    return kExitJobFailed;
  }
}
