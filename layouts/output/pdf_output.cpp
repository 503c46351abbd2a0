// WritePdf: every page of a rendered report into one PDF file.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "layouts/output/gbk_qstring.h"
#include "layouts/output/output_file.h"
#include "layouts/output/report_output.h"
#include "statement/billprint_error.h"

namespace billprint {
namespace {

// Qt's PDF engine lays text out at the writer's resolution; 1200 dpi keeps
// point sizes exact (at 96 dpi 10 pt would become 9.75 pt) and costs nothing.
constexpr int kPdfResolution = 1200;

QPageSize SheetSize(const RenderedReport& pages) {
  // 2100 x 2970 tenths is matched to A4 by name.
  return QPageSize(QSizeF(pages.pageWidth / 10.0, pages.pageHeight / 10.0),
                   QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

}  // namespace

void WritePdf(const RenderedReport& pages, const std::string& path) {
  RequireGuiApplication("Writing a PDF file");
  if (pages.pageWidth <= 0 || pages.pageHeight <= 0) {
    throw BillprintError("Cannot write PDF file " + path + ": the page size is not positive");
  }
  OutputFile file(path, "PDF file");
  {
    QPdfWriter writer(&file.Device());
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(QPageLayout(SheetSize(pages), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setTitle(GbkToQString(pages.title));
    writer.setCreator(QStringLiteral("billprint"));
    QPainter painter;
    if (!painter.begin(&writer)) file.Fail("the PDF writer did not start");
    for (std::size_t i = 0; i < pages.pages.size(); ++i) {
      if (i > 0 && !writer.newPage()) {
        painter.end();
        file.Fail("a new page could not be started");
      }
      PaintPage(pages.pages[i], painter, pages.pageWidth, pages.pageHeight);
    }
    // A report without pages still makes a valid file of one blank sheet.
    if (!painter.end()) file.Fail("the PDF writer did not finish");
  }
  file.Commit();
}

}  // namespace billprint
