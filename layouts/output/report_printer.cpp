// PrintReport: one run of a report on the system's default printer.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "layouts/output/gbk_qstring.h"
#include "layouts/output/output_file.h"
#include "layouts/output/print_progress.h"
#include "layouts/output/report_output.h"
#include "statement/billprint_error.h"

namespace billprint {
namespace {

// Raises the report's after-print event when the printer job has ended,
// however it ended (done, cancelled, failed).
class AfterPrintOnExit {
 public:
  explicit AfterPrintOnExit(Report& report) : report_(report) {}
  ~AfterPrintOnExit() noexcept(false) {
    // Never throw over an exception already on its way out.
    if (std::uncaught_exceptions() > 0) {
      try {
        report_.AfterPrint();
      } catch (...) {
      }
      return;
    }
    report_.AfterPrint();
  }
  AfterPrintOnExit(const AfterPrintOnExit&) = delete;
  AfterPrintOnExit& operator=(const AfterPrintOnExit&) = delete;

 private:
  Report& report_;
};

void SetUpSheet(QPrinter& printer, const QString& printerName, const QString& jobName) {
  printer.setPrinterName(printerName);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  printer.setCopyCount(1);
  printer.setDuplex(QPrinter::DuplexNone);
  printer.setPageOrder(QPrinter::FirstPageFirst);
  printer.setColorMode(QPrinter::Color);
  printer.setDocName(jobName);
}

}  // namespace

void PrintReport(Report& report, bool showProgress) {
  RequireGuiApplication("Printing");
  // Qt itself would print to the first printer it finds, or fail silently.
  const QString printerName = QPrinterInfo::defaultPrinterName();
  if (printerName.isEmpty()) throw BillprintError("No default printer is installed");

  const RenderedReport pages = report.Run();

  QPrinter printer(QPrinter::HighResolution);
  SetUpSheet(printer, printerName, GbkToQString(report.Title()));
  const std::string printerText = printerName.toStdString();

  QPainter painter;
  if (!painter.begin(&printer)) {
    throw BillprintError("Cannot start a print job on the printer " + printerText);
  }
  AfterPrintOnExit afterPrint(report);
  PrintProgress progress(showProgress, static_cast<int>(pages.pages.size()));
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    if (progress.Cancelled()) {
      printer.abort();
      painter.end();
      return;
    }
    if (i > 0 && !printer.newPage()) {
      painter.end();
      throw BillprintError("The printer " + printerText + " did not take a new page");
    }
    PaintPage(pages.pages[i], painter, pages.pageWidth, pages.pageHeight);
    progress.PageDone(static_cast<int>(i + 1));
  }
  if (progress.Cancelled()) printer.abort();
  const bool ended = painter.end();
  if (printer.printerState() == QPrinter::Error || (!ended && printer.printerState() != QPrinter::Aborted)) {
    throw BillprintError("The print job could not be sent to the printer " + printerText);
  }
}

}  // namespace billprint
