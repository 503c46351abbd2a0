// SPDX-License-Identifier: Apache-2.0
// The preview as the launcher opens it for a long statement: Esc in its
// boxes never ends the job, Ctrl+F finds a fund code hundreds of pages in,
// zoom and size carry over to the next preview, and "save a copy" proposes
// the investor's own name for the file.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/windows/page_view.h"
#include "output/windows/preview_window.h"
#include "tests/launcher/launcher_fixture.h"

namespace billprint {
namespace {

namespace fs = std::filesystem;

// The fund transaction statement of the examples with its holdings repeated:
// holding n (from 0) has the fund code 300000 + n. The first page holds 23 of
// them, every later page 24, so holding kOnPage400 is on page 400; with
// kHoldings of them (and the list's footer) the statement has 742 pages.
constexpr int kFirstPageHoldings = 23;
constexpr int kHoldingsPerPage = 24;
constexpr int kHoldings = 17790;
constexpr int kPages = 742;
constexpr int kOnPage400 = kFirstPageHoldings + (400 - 2) * kHoldingsPerPage + 3;

std::string LongStatement(int holdings) {
  std::ifstream in(std::string(BILLPRINT_EXAMPLES) + "/fund-transaction.job", std::ios::binary);
  std::string line;
  std::string job;
  std::string holding;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i == 1) line = "1\r";  // preview
    if (i < 5) job += line + "\n";
    if (i == 5) holding = line;
  }
  const std::string code = "\"111471\"";
  const std::size_t at = holding.find(code);
  for (int n = 0; n < holdings; ++n) {
    std::string copy = holding;
    copy.replace(at, code.size(), "\"" + std::to_string(300000 + n) + "\"");
    job += copy + "\n";
  }
  return job;
}

class LauncherPreviewTest : public LauncherFormTest {
 protected:
  // Each test starts from a preview that remembers nothing.
  void SetUp() override {
    LauncherFormTest::SetUp();
    QSettings(QStringLiteral("billprint"), QStringLiteral("billprint")).clear();
  }
  void TearDown() override {
    QSettings(QStringLiteral("billprint"), QStringLiteral("billprint")).clear();
    LauncherFormTest::TearDown();
  }
};

PreviewWindow& Preview(QDialog& dialog) {
  auto* window = qobject_cast<PreviewWindow*>(&dialog);
  if (window == nullptr) throw std::runtime_error("the preview is no PreviewWindow");
  // The offscreen platform activates no window by itself; the window's keys
  // need it active, as it is on a desktop once shown.
  QApplication::setActiveWindow(window);
  return *window;
}

QLineEdit& Box(PreviewWindow& window, const char* name) {
  return *window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// A grab of the preview, kept where BILLPRINT_TEST_SCREENSHOTS names a folder.
void KeepScreenshot(PreviewWindow& window, const char* name) {
  if (const char* folder = std::getenv("BILLPRINT_TEST_SCREENSHOTS"))
    window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

TEST_F(LauncherPreviewTest, EscInTheBoxesCancelsTheEditAndKeepsThePreviewOpen) {
  Write(job_, LongStatement(kFirstPageHoldings + 4 * kHoldingsPerPage));
  TfrmBillPrintVORN form({job_});
  bool open = false;
  bool jobFile = false;
  QString pageBox;
  QString zoomBox;
  EXPECT_EQ(
      RunLauncher(form,
                  [&](QDialog& dialog) {
                    PreviewWindow& window = Preview(dialog);
                    QLineEdit& page = Box(window, "previewPageBox");
                    page.setFocus();
                    page.selectAll();
                    QTest::keyClicks(&page, QStringLiteral("3"));
                    QTest::keyClick(&page, Qt::Key_Escape);
                    pageBox = page.text();
                    QLineEdit& zoom =
                        *window.findChild<QComboBox*>(QStringLiteral("previewZoomBox"))->lineEdit();
                    zoom.setFocus();
                    zoom.selectAll();
                    QTest::keyClicks(&zoom, QStringLiteral("300"));
                    QTest::keyClick(&zoom, Qt::Key_Escape);
                    zoomBox = zoom.text();
                    // And on the pages themselves.
                    QTest::keyClick(&window.View(), Qt::Key_Escape);
                    QCoreApplication::processEvents();
                    open = window.isVisible();
                    jobFile = fs::exists(job_);
                    EXPECT_EQ(window.CurrentPage(), 1);
                    EXPECT_EQ(window.View().Mode(), PageView::ZoomMode::FitWidth);
                    window.close();
                  }),
      0);
  EXPECT_TRUE(open);
  EXPECT_TRUE(jobFile);
  EXPECT_EQ(pageBox, QStringLiteral("1"));  // the page shown, not what was typed
  EXPECT_EQ(zoomBox, QString::fromUtf8("页宽"));
  EXPECT_FALSE(fs::exists(job_));  // closed by Close: the job ends as designed
}

TEST_F(LauncherPreviewTest, CtrlFFindsAFundCodeOnPage400OfA742PageStatement) {
  Write(job_, LongStatement(kHoldings));
  TfrmBillPrintVORN form({job_});
  const QString code = QString::number(300000 + kOnPage400);
  int pages = 0;
  int found = 0;
  int afterNext = 0;
  int afterPrevious = 0;
  QString status;
  QString highlighted;
  EXPECT_EQ(
      RunLauncher(form,
                  [&](QDialog& dialog) {
                    PreviewWindow& window = Preview(dialog);
                    pages = window.PageCount();
                    QTest::keyClick(&window.View(), Qt::Key_F, Qt::ControlModifier);
                    QLineEdit& find = Box(window, "previewFindBox");
                    EXPECT_TRUE(find.hasFocus());
                    QTest::keyClicks(&find, code);
                    QTest::keyClick(&find, Qt::Key_Return);
                    found = window.CurrentPage();
                    status = window.findChild<QLabel*>(QStringLiteral("previewFindStatus"))->text();
                    if (window.MatchShown() >= 0) {
                      const TextMatch& match =
                          window.Matches()[static_cast<std::size_t>(window.MatchShown())];
                      EXPECT_EQ(window.View().HighlightPage(), match.page);
                      // Fund codes are ASCII: GBK and Latin-1 alike.
                      highlighted =
                          QString::fromLatin1(window.Pages()
                                                  .pages[static_cast<std::size_t>(match.page - 1)]
                                                  .items[static_cast<std::size_t>(match.item)]
                                                  .text);
                    }
                    KeepScreenshot(window, "preview-find.png");
                    // Only one holding has the code: next and previous come back to it.
                    QTest::keyClick(&find, Qt::Key_F3);
                    afterNext = window.CurrentPage();
                    QTest::keyClick(&find, Qt::Key_Return, Qt::ShiftModifier);
                    afterPrevious = window.CurrentPage();
                    window.close();
                  }),
      0);
  EXPECT_EQ(pages, kPages);
  EXPECT_EQ(found, 400);
  EXPECT_EQ(afterNext, 400);
  EXPECT_EQ(afterPrevious, 400);
  EXPECT_EQ(status, QString::fromUtf8("第 1 处，共 1 处，在第 400 页"));
  EXPECT_EQ(highlighted, code);
}

TEST_F(LauncherPreviewTest, ZoomAndSizeCarryOverToTheNextPreview) {
  Write(job_, LongStatement(30));
  {
    TfrmBillPrintVORN form({job_});
    EXPECT_EQ(RunLauncher(
                  form,
                  [](QDialog& dialog) {
                    PreviewWindow& window = Preview(dialog);
                    QLineEdit& zoom =
                        *window.findChild<QComboBox*>(QStringLiteral("previewZoomBox"))->lineEdit();
                    zoom.setFocus();
                    zoom.selectAll();
                    QTest::keyClicks(&zoom, QStringLiteral("150"));
                    QTest::keyClick(&zoom, Qt::Key_Return);
                    window.resize(700, 600);
                    window.close();
                  }),
              0);
  }
  Write(job_, LongStatement(30));
  TfrmBillPrintVORN form({job_});
  double zoom = 0;
  QSize size;
  EXPECT_EQ(RunLauncher(form,
                        [&](QDialog& dialog) {
                          PreviewWindow& window = Preview(dialog);
                          zoom = window.View().Zoom();
                          size = window.size();
                          window.close();
                        }),
            0);
  EXPECT_DOUBLE_EQ(zoom, 1.5);
  EXPECT_EQ(size, QSize(700, 600));
}

TEST_F(LauncherPreviewTest, SaveACopyProposesTheAccountAndThePeriod) {
  Write(job_, LongStatement(3));
  TfrmBillPrintVORN form({job_});
  QString proposed;
  EXPECT_EQ(RunLauncher(form,
                        [&](QDialog& dialog) {
                          PreviewWindow& window = Preview(dialog);
                          QTimer::singleShot(50, [&] {
                            if (auto* files =
                                    qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                              proposed = files->selectedFiles().value(0);
                              files->reject();
                            }
                          });
                          window.findChild<QAction*>(QStringLiteral("previewSavePdf"))->trigger();
                          window.close();
                        }),
            0);
  // Header field 10 and fields 30 to 31 of the example's header record.
  EXPECT_EQ(QFileInfo(proposed).fileName(),
            QString::fromUtf8("对账单_824628194821_20240828-20241127.pdf"));
}

}  // namespace
}  // namespace billprint
