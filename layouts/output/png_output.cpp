// WritePngs: one PNG image per page, PREFIX-1.png, PREFIX-2.png, ...
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include "layouts/output/output_file.h"
#include "layouts/output/report_output.h"
#include "statement/billprint_error.h"

namespace billprint {
namespace {

// Tenths of a millimetre to whole pixels at dpi.
int TenthsToPixels(int tenths, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(tenths) * dpi / 254.0));
}

}  // namespace

void WritePngs(const RenderedReport& pages, const std::string& prefix, int dpi) {
  RequireGuiApplication("Writing PNG files");
  if (dpi < kMinPngDpi || dpi > kMaxPngDpi) {
    throw BillprintError("Cannot write PNG files " + prefix + "-N.png: the resolution " +
                         std::to_string(dpi) + " dpi is outside " + std::to_string(kMinPngDpi) +
                         ".." + std::to_string(kMaxPngDpi));
  }
  if (pages.pageWidth <= 0 || pages.pageHeight <= 0) {
    throw BillprintError("Cannot write PNG files " + prefix + "-N.png: the page size is not positive");
  }
  const int width = TenthsToPixels(pages.pageWidth, dpi);
  const int height = TenthsToPixels(pages.pageHeight, dpi);
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) {
    throw BillprintError("Cannot write PNG files " + prefix + "-N.png: out of memory for a " +
                         std::to_string(width) + "x" + std::to_string(height) + " image");
  }
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  for (std::size_t i = 0; i < pages.pages.size(); ++i) {
    const Page& page = pages.pages[i];
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::TextAntialiasing, true);
      PaintPage(page, painter, pages.pageWidth, pages.pageHeight);
    }
    OutputFile file(prefix + "-" + std::to_string(i + 1) + ".png", "PNG file");
    if (!image.save(&file.Device(), "PNG")) file.Fail("the image could not be encoded");
    file.Commit();
  }
}

}  // namespace billprint
