// SPDX-License-Identifier: Apache-2.0
#include "output/pdf_page_writer.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

#include "common/billprint_error.h"
#include "output/gbk_qstring.h"
#include "output/output_file.h"
#include "output/page_fonts.h"
#include "output/report_output.h"

namespace billprint {
namespace {

// Qt's PDF engine lays text out at the writer's resolution; 1200 dpi keeps
// point sizes exact (at 96 dpi 10 pt would become 9.75 pt) and costs nothing.
constexpr int kPdfResolution = 1200;

}  // namespace

struct PdfPageWriter::State {
  State(const std::string& path, const std::string& temporaryTemplate, int widthTenths,
        int heightTenths)
      : file(std::make_unique<OutputFile>(path, "PDF file", temporaryTemplate)),
        writer(&file->Device()),
        width(widthTenths),
        height(heightTenths) {}
  State(QIODevice& device, int widthTenths, int heightTenths)
      : writer(&device), width(widthTenths), height(heightTenths) {}

  [[noreturn]] void Fail(const std::string& reason) {
    if (file) file->Fail(reason);
    throw BillprintError("Cannot write the PDF document: " + reason);
  }

  std::unique_ptr<OutputFile> file;  // none when writing into a caller's device
  QPdfWriter writer;
  QPainter painter;
  PageFonts ownFonts;
  PageFonts* fonts = &ownFonts;
  int width;
  int height;
  bool firstPage = true;
};

PdfPageWriter::PdfPageWriter(const std::string& path, std::string_view gbkTitle,
                             int pageWidthTenths, int pageHeightTenths) {
  RequireGuiApplication("Writing a PDF file");
  if (pageWidthTenths <= 0 || pageHeightTenths <= 0) {
    throw BillprintError("Cannot write PDF file " + path + ": the page size is not positive");
  }
  state_ = std::make_unique<State>(path, std::string(), pageWidthTenths, pageHeightTenths);
  Start(gbkTitle);
}

PdfPageWriter::PdfPageWriter(const std::string& path, std::string_view gbkTitle,
                             const std::string& temporaryTemplate) {
  RequireGuiApplication("Writing a PDF file");
  state_ = std::make_unique<State>(path, temporaryTemplate, 2100, 2970);
  Start(gbkTitle);
}

PdfPageWriter::PdfPageWriter(QIODevice& device, std::string_view gbkTitle, int pageWidthTenths,
                             int pageHeightTenths) {
  RequireGuiApplication("Writing a PDF document");
  if (pageWidthTenths <= 0 || pageHeightTenths <= 0) {
    throw BillprintError("Cannot write the PDF document: the page size is not positive");
  }
  state_ = std::make_unique<State>(device, pageWidthTenths, pageHeightTenths);
  Start(gbkTitle);
}

void PdfPageWriter::Start(std::string_view gbkTitle) {
  const int pageWidthTenths = state_->width;
  const int pageHeightTenths = state_->height;
  QPdfWriter& writer = state_->writer;
  writer.setResolution(kPdfResolution);
  // 2100 x 2970 tenths is matched to A4 by name.
  const QPageSize size(QSizeF(pageWidthTenths / 10.0, pageHeightTenths / 10.0),
                       QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  writer.setPageLayout(
      QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  writer.setTitle(GbkToQString(gbkTitle));
  writer.setCreator(QStringLiteral("billprint"));
  if (!state_->painter.begin(&writer)) state_->Fail("the PDF writer did not start");
}

PdfPageWriter::~PdfPageWriter() {
  if (!state_ || !state_->painter.isActive()) return;
  // Unfinished (a failed run, memory that ran out): the file is dropped
  // first, so that nothing more reaches the disk, and the painter is ended
  // before the writer goes. The engine is told that it is done beforehand:
  // ending would otherwise write the document's tail (its fonts above all),
  // which needs memory that may be just what ran out, and QPainter's own
  // destructor would try that again. A destructor never throws.
  if (state_->file) state_->file->Drop();
  if (QPaintEngine* engine = state_->painter.paintEngine()) engine->setActive(false);
  try {
    state_->painter.end();
  } catch (...) {
  }
}

void PdfPageWriter::UseFonts(PageFonts& fonts) {
  if (state_) state_->fonts = &fonts;
}

void PdfPageWriter::WritePage(const Page& page) {
  if (!state_ || !state_->painter.isActive()) {
    throw BillprintError("The PDF document is already closed");
  }
  if (!state_->firstPage && !state_->writer.newPage()) {
    state_->painter.end();
    state_->Fail("a new page could not be started");
  }
  state_->firstPage = false;
  PaintPage(page, state_->painter, *state_->fonts, state_->width, state_->height);
  if (state_->file && state_->file->Failed()) {
    state_->painter.end();
    state_->file->CheckWrites();
  }
}

void PdfPageWriter::Finish() {
  if (!state_ || !state_->painter.isActive()) {
    throw BillprintError("The PDF document is already closed");
  }
  if (!state_->painter.end()) state_->Fail("the PDF writer did not finish");
  if (state_->file) state_->file->Complete();
}

void PdfPageWriter::Commit() {
  if (state_ && state_->file) state_->file->Commit();
}

std::optional<std::pair<dev_t, ino_t>> PdfPageWriter::FileIdentity() const {
  if (!state_ || !state_->file || state_->file->FileInode() == 0) return std::nullopt;
  return std::make_pair(state_->file->FileDevice(), state_->file->FileInode());
}

}  // namespace billprint
