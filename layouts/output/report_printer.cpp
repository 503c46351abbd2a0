// PrintReport: one run of a report on the system's default printer.
//
// The pages are drawn by a QPrinter into a PDF file and the file is handed to
// CUPS only once every page is there. Qt's own CUPS engine cannot abort a job
// (a cancelled job would still be sent, empty or half done) and does not
// report a job CUPS refused; this way Cancel sends nothing and a refusal is an
// error the user sees.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "layouts/output/gbk_qstring.h"
#include "layouts/output/output_file.h"
#include "layouts/output/print_job_submission.h"
#include "layouts/output/print_progress.h"
#include "layouts/output/report_output.h"
#include "common/billprint_error.h"

namespace billprint {
namespace {

// Raises the report's after-print event when the printer job has ended,
// however it ended (sent, cancelled, failed).
class AfterPrintOnExit {
 public:
  explicit AfterPrintOnExit(Report& report) : report_(report) {}
  ~AfterPrintOnExit() noexcept(false) {
    if (std::uncaught_exceptions() > 0) {
      // Never throw over an error already on its way out.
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

void SetUpSheet(QPrinter& printer, const QString& jobName, const QString& pdfPath) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  printer.setCopyCount(1);
  printer.setDuplex(QPrinter::DuplexNone);
  printer.setPageOrder(QPrinter::FirstPageFirst);
  printer.setColorMode(QPrinter::Color);
  printer.setDocName(jobName);
  printer.setCreator(QStringLiteral("billprint"));
}

}  // namespace

PrintResult PrintReport(Report& report, bool showProgress) {
  RequireGuiApplication("Printing");
  // Qt itself would print to the first printer it finds, or fail silently.
  const QString printerName = QPrinterInfo::defaultPrinterName();
  if (printerName.isEmpty()) throw BillprintError("No default printer is installed");
  const std::string printerText = printerName.toStdString();

  PrintResult result;
  result.printer = printerText;
  const RenderedReport pages = report.Run();
  // A run whose before-print handler cleared its print flag prints nothing:
  // no job, so no after-print either.
  if (pages.pages.empty()) return result;

  QTemporaryDir spool;
  if (!spool.isValid()) {
    throw BillprintError("Cannot prepare the print job: " + spool.errorString().toStdString());
  }
  const QString pdfPath = spool.filePath(QStringLiteral("job.pdf"));
  const QString jobName = GbkToQString(report.Title());
  QPrinter printer(QPrinter::HighResolution);
  SetUpSheet(printer, jobName, pdfPath);

  QPainter painter;
  if (!painter.begin(&printer)) {
    throw BillprintError("Cannot start a print job on the printer " + printerText);
  }
  AfterPrintOnExit afterPrint(report);
  PrintProgress progress(showProgress, static_cast<int>(pages.pages.size()));
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    if (progress.Cancelled()) break;
    if (i > 0 && !printer.newPage()) {
      painter.end();
      throw BillprintError("The print job for the printer " + printerText +
                           " could not take a new page");
    }
    PaintPage(pages.pages[i], painter, pages.pageWidth, pages.pageHeight);
    progress.PageDone(static_cast<int>(i + 1));
  }
  const bool ended = painter.end();
  if (progress.Cancelled()) {  // nothing is sent
    result.outcome = PrintResult::Outcome::Cancelled;
    return result;
  }
  if (!ended || printer.printerState() == QPrinter::Error) {
    throw BillprintError("The print job for the printer " + printerText + " could not be written");
  }
  SubmitPrintJob(printerName, jobName, pdfPath);
  result.outcome = PrintResult::Outcome::Sent;
  result.pages = static_cast<int>(pages.pages.size());
  return result;
}

}  // namespace billprint
