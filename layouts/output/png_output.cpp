// WritePngs: one PNG image per page, PREFIX-1.png, PREFIX-2.png, ...
#include "layouts/output/png_page_writer.h"
#include "layouts/output/report_output.h"

namespace billprint {

void WritePngs(const RenderedReport& pages, const std::string& prefix, int dpi) {
  PngPageWriter writer(prefix, dpi, pages.pageWidth, pages.pageHeight);
  for (const Page& page : pages.pages) writer.WritePage(page);
}

}  // namespace billprint
