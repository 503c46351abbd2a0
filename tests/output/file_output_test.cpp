// SPDX-License-Identifier: Apache-2.0
// PDF and PNG files of a hand-made page list, checked with poppler's tools
// and by reading the images back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <regex>
#include <sstream>
#include <vector>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "output/files/page_writer.h"
#include "output/files/png_resolutions.h"
#include "output/paint/png_page_writer.h"
#include "output/pdf/pdf_page_writer.h"
#include "tests/output/sample_report.h"
#include "tests/support/command_output.h"

namespace billprint {
namespace {

using ::testing::HasSubstr;
using testing::PdfFonts;
using testing::PdfInfo;
using testing::PdfPageCount;
using testing::PdfText;
using testing::SamplePages;
using testing::TempFolder;

// Every page of a rendered report through one writer, finished and committed
// as a program writes its outputs.
void WriteAll(const RenderedReport& pages, PageWriter&& writer) {
  for (const Page& page : pages.pages) writer.WritePage(page);
  writer.Finish();
  writer.Commit();
}

void WritePdf(const RenderedReport& pages, const std::string& path) {
  WriteAll(pages, PdfPageWriter(path, pages.title, pages.pageWidth, pages.pageHeight));
}

void WritePngs(const RenderedReport& pages, const std::string& prefix, int dpi) {
  WriteAll(pages, PngPageWriter(prefix, dpi, pages.pageWidth, pages.pageHeight));
}

TEST(WritePdfTest, PagesCarryTheirChineseTextInAnEmbeddedCjkFont) {
  TempFolder folder;
  const std::string pdf = folder.File("statement.pdf");
  WritePdf(SamplePages(3), pdf);

  EXPECT_EQ(PdfPageCount(pdf), 3);
  const std::string info = PdfInfo(pdf);
  EXPECT_THAT(info,
              ::testing::ContainsRegex("Page size: +595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)"));
  EXPECT_THAT(info, HasSubstr("Title:           开放式基金 对账单"));

  const std::string text = PdfText(pdf);
  EXPECT_THAT(text, HasSubstr("开放式基金 对账单"));
  EXPECT_THAT(text, HasSubstr("交易清单"));
  EXPECT_THAT(text, HasSubstr("12345.67"));

  // A CID TrueType font, embedded, with a Unicode map (text can be copied).
  const std::string fonts = PdfFonts(pdf);
  EXPECT_THAT(fonts, ::testing::ContainsRegex(
                         "[A-Z]{6}\\+UMing[A-Za-z]* +CID TrueType +Identity-H +yes +yes +yes"));
  EXPECT_THAT(fonts, ::testing::Not(HasSubstr("Type 3")));
}

TEST(WritePdfTest, HoldsOnlyTheCharactersThePageShows) {
  // The sample's fund name cell, 200 tenths wide at 10 pt, holds five of its
  // eleven characters (35.3 tenths each).
  TempFolder folder;
  const std::string pdf = folder.File("cut.pdf");
  WritePdf(SamplePages(1), pdf);
  const std::string text = PdfText(pdf);
  EXPECT_THAT(text, HasSubstr("鹏华双债增"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("鹏华双债增强")));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("混合C基金")));
}

// How dark an area is: the sum of every pixel's darkness, in whole black
// pixels.
double Darkness(const QImage& image, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) sum += 255 - qGray(image.pixel(x, y));
  }
  return sum / 255;
}

TEST(WritePdfTest, BoldTextIsHeavierOnThePrintedPageAndIsInItsTextOnce) {
  RenderedReport report;
  report.title = testing::StatementTitleGbk();
  Page page;
  for (const bool bold : {false, true}) {
    DrawItem label;
    label.kind = ItemKind::Label;
    label.x = 200;
    label.y = bold ? 600 : 300;
    label.w = 1000;
    label.h = 42;
    label.size = 11;
    label.bold = bold;
    label.text = Utf8ToGbk("基金账号：824628194821");
    page.items.push_back(label);
  }
  report.pages.push_back(page);
  TempFolder folder;
  const std::string pdf = folder.File("bold.pdf");
  WritePdf(report, pdf);

  const std::string text = PdfText(pdf);
  const std::string label = "基金账号：824628194821";
  std::size_t count = 0;
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u) << text;  // the regular one and the bold one, each once

  // Rasterised at 300 dpi, as a printer would: 118.1 pixels per 100 tenths.
  testing::RunCommand("pdftoppm", {"-r", "300", "-gray", "-singlefile", pdf, folder.File("page")});
  const QImage image(QString::fromStdString(folder.File("page.pgm")));
  ASSERT_FALSE(image.isNull());
  const double regular = Darkness(image, QRect(230, 350, 1200, 60));
  const double bold = Darkness(image, QRect(230, 704, 1200, 60));
  ASSERT_GT(regular, 100);
  RecordProperty("bold_to_regular_ink", std::to_string(bold / regular));
  std::cout << "bold ink / regular ink on the rasterised PDF: " << bold / regular << "\n";
  EXPECT_GE(bold / regular, 1.5);
}

TEST(WritePdfTest, EachPageHoldsItsOwnPageNumber) {
  TempFolder folder;
  const std::string pdf = folder.File("numbers.pdf");
  WritePdf(SamplePages(2), pdf);
  for (const int n : {1, 2}) {
    const std::string page = testing::RunCommand("pdftotext", {"-f", std::to_string(n), "-l",
                                                               std::to_string(n), pdf, "-"})
                                 .out;
    EXPECT_THAT(page, ::testing::ContainsRegex("(^|\\s)" + std::to_string(n) + "\\s*$")) << page;
  }
}

TEST(WritePdfTest, ReplacesAnExistingFileAndLeavesNoTemporaryFileBehind) {
  TempFolder folder;
  const std::string pdf = folder.File("out.pdf");
  testing::RunCommand("sh", {"-c", "echo old > '" + pdf + "'"});
  WritePdf(SamplePages(1), pdf);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdf"});
  EXPECT_EQ(PdfPageCount(pdf), 1);
}

TEST(WritePdfTest, ReportWithoutPagesIsOneBlankSheet) {
  TempFolder folder;
  const std::string pdf = folder.File("empty.pdf");
  RenderedReport none;
  none.title = testing::StatementTitleGbk();
  WritePdf(none, pdf);
  EXPECT_EQ(PdfPageCount(pdf), 1);
}

TEST(WritePdfTest, FileThatCannotBeWrittenIsAClearErrorAndNoFile) {
  TempFolder folder;
  const std::string missingFolder = folder.File("no-such-folder/out.pdf");
  try {
    WritePdf(SamplePages(1), missingFolder);
    FAIL() << "no error";
  } catch (const BillprintError& error) {
    EXPECT_THAT(error.what(), HasSubstr("Cannot write PDF file " + missingFolder));
  }
  // A folder in the way of the file.
  const std::string folderInTheWay = folder.File("taken");
  mkdir(folderInTheWay.c_str(), 0755);
  EXPECT_THROW(WritePdf(SamplePages(1), folderInTheWay), BillprintError);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken"});
}

TEST(WritePdfTest, UnfinishedDocumentLeavesNothingBehind) {
  TempFolder folder;
  const std::string pdf = folder.File("unfinished.pdf");
  {
    PdfPageWriter writer(pdf, testing::StatementTitleGbk());
    writer.WritePage(SamplePages(1).pages.front());
    // Dropped without Finish, as when the report run fails half way.
  }
  EXPECT_TRUE(folder.Names().empty());
}

// A document dropped unfinished when no memory is left, as a run that ran
// out of memory drops it: ending it needs memory too, yet the writer's
// destructor throws nothing and leaves nothing behind. In a child process
// whose address space is limited and then filled.
TEST(WritePdfTest, UnfinishedDocumentDroppedWithoutMemoryLeavesNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than any limit leaves";
#endif
  TempFolder folder;
  const std::string pdf = folder.File("unfinished.pdf");
  const RenderedReport pages = SamplePages(1);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      std::vector<std::unique_ptr<char[]>> hog;  // goes after the writer
      hog.reserve(std::size_t{1} << 20);
      PdfPageWriter writer(pdf, testing::StatementTitleGbk());
      writer.WritePage(pages.pages.front());
      long pagesInUse = 0;
      std::FILE* statm = std::fopen("/proc/self/statm", "r");
      if (statm == nullptr || std::fscanf(statm, "%ld", &pagesInUse) != 1) _exit(3);
      std::fclose(statm);
      const rlim_t limit = static_cast<rlim_t>(pagesInUse) * 4096 + (rlim_t{32} << 20);
      const rlimit rlimit{limit, limit};
      if (setrlimit(RLIMIT_AS, &rlimit) != 0) _exit(3);
      for (std::size_t size = std::size_t{1} << 20; size >= 16; size /= 4) {
        try {
          while (hog.size() < hog.capacity()) hog.emplace_back(new char[size]);
        } catch (const std::bad_alloc&) {
        }
      }
    }
    // The memory is back: the folder is read.
    std::error_code error;
    _exit(std::filesystem::is_empty(folder.Path(), error) && !error ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: a file was left behind";
}

std::string PdfBytes(const RenderedReport& pages) {
  std::string bytes;
  PdfPageWriter writer(bytes, testing::StatementTitleGbk());
  for (const Page& page : pages.pages) writer.WritePage(page);
  writer.Finish();
  return bytes;
}

// The document's ID.
std::string PdfId(const std::string& bytes) {
  const std::size_t id = bytes.find("/ID[<");
  if (id == std::string::npos) return "";
  return bytes.substr(id, bytes.find(']', id) - id);
}

// The document as qpdf --qdf rewrites it, every stream inflated, without
// the lines of its creation date and ID (the parts that change from run to
// run).
std::string InflatedWithoutDateAndId(const std::string& bytes) {
  const TempFolder folder;
  const std::string pdf = folder.File("in.pdf");
  const std::string qdf = folder.File("qdf.pdf");
  {
    std::FILE* file = std::fopen(pdf.c_str(), "wb");
    if (file == nullptr) return "not written";
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  if (testing::RunCommand("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf}).status != 0) {
    return "not read by qpdf";
  }
  static const std::regex changing(R"(/CreationDate|/ID|^ *<[0-9A-Fa-f]*> *$)");
  std::istringstream lines(testing::ReadFile(qdf));
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, changing)) kept += line + '\n';
  }
  return kept;
}

TEST(WritePdfTest, FontKeptAcrossDocumentsChangesNoByteButItsCompressionAndTheId) {
  // The font of a process serves every document: the later documents find
  // its glyphs read, and their outlines compressed, already, as a batch
  // worker's documents do. Their font programs are joined from pieces
  // compressed before, so their compressed bytes may differ; inflated, the
  // documents are the same.
  const RenderedReport pages = SamplePages(3);
  const std::string first = PdfBytes(pages);
  ASSERT_GT(first.size(), 1000u);
  const std::string second = PdfBytes(pages);
  const std::string third = PdfBytes(pages);
  const std::string fresh = InflatedWithoutDateAndId(first);
  ASSERT_THAT(fresh, HasSubstr("/Length1"));
  EXPECT_EQ(InflatedWithoutDateAndId(second), fresh);
  EXPECT_EQ(InflatedWithoutDateAndId(third), fresh);
  // Every document has an ID of its own.
  EXPECT_THAT(PdfId(first), ::testing::MatchesRegex("/ID\\[<[0-9A-F]{32}><[0-9A-F]{32}>"));
  EXPECT_NE(PdfId(first), PdfId(second));
}

TEST(WritePngsTest, OneImagePerPageSizedForTheResolution) {
  struct Case {
    int dpi;
    int width;
    int height;
  };
  for (const Case c : {Case{72, 595, 842}, Case{150, 1240, 1754}, Case{300, 2480, 3508}}) {
    TempFolder folder;
    WritePngs(SamplePages(2), folder.File("page"), c.dpi);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"page-1.png", "page-2.png"}));
    const QImage image(QString::fromStdString(folder.File("page-2.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.width) << c.dpi;
    EXPECT_EQ(image.height(), c.height) << c.dpi;
    // White paper; the grey caption cell (100..1900 x 300..380 tenths).
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::white));
    const int cx = 1000 * c.dpi / 254;
    const int cy = 310 * c.dpi / 254;
    EXPECT_EQ(QColor(image.pixel(cx, cy)), QColor(0xD4, 0xD0, 0xC8)) << c.dpi;
  }
}

TEST(WritePngsTest, ResolutionOutsideTheRangeIsAnError) {
  TempFolder folder;
  for (const int dpi : {0, kMinPngDpi - 1, kMaxPngDpi + 1, -150}) {
    EXPECT_THROW(WritePngs(SamplePages(1), folder.File("p"), dpi), BillprintError) << dpi;
  }
  EXPECT_TRUE(folder.Names().empty());
}

TEST(WritePngsTest, FolderThatDoesNotExistIsAClearError) {
  TempFolder folder;
  try {
    WritePngs(SamplePages(1), folder.File("missing/p"), 72);
    FAIL() << "no error";
  } catch (const BillprintError& error) {
    EXPECT_THAT(error.what(), HasSubstr("Cannot write PNG file " + folder.File("missing/p-1.png")));
  }
}

}  // namespace
}  // namespace billprint
