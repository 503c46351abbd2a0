// WritePdf: every page of a rendered report into one PDF file.
#include "layouts/output/pdf_page_writer.h"
#include "layouts/output/report_output.h"

namespace billprint {

void WritePdf(const RenderedReport& pages, const std::string& path) {
  PdfPageWriter writer(path, pages.title, pages.pageWidth, pages.pageHeight);
  for (const Page& page : pages.pages) writer.WritePage(page);
  writer.Finish();
}

}  // namespace billprint
