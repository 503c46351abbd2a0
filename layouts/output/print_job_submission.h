#pragma once
// Handing a finished PDF to the CUPS destination as one print job.
#include <string>

class QString;

namespace billprint {

// Sends the PDF file at pdfPath to printer as one job of one copy, named
// jobName, with CUPS's own client (lp, which honours CUPS_SERVER). Throws
// BillprintError with CUPS's reason when the job is not accepted.
void SubmitPrintJob(const QString& printer, const QString& jobName, const QString& pdfPath);

}  // namespace billprint
