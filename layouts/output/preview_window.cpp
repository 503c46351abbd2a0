/*
 * Shows the already rendered pages of a report in a dialog built round Qt's print preview widget.
 * The widget asks for its content through paintRequested, and PaintPages answers by drawing the
 * stored pages into a printer object that only serves as a paint device. Toolbar actions,
 * scrolling and rebuilt previews all lead to UpdatePageControls, which reads the page number back
 * from the widget, so no second copy of it is kept here. Printing does not reuse the stored pages:
 * it runs the report again.
 */
#include "layouts/output/preview_window.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "layouts/output/gbk_qstring.h"
#include "layouts/output/report_output.h"
#include "common/billprint_error.h"
#include "common/error_message.h"

namespace billprint {

// report is held by reference and used again by each print, so it must outlive the window; pages
// is moved in and stays unchanged while the window is open.
PreviewWindow::PreviewWindow(Report& report, RenderedReport pages, QWidget* parent)
    : QDialog(parent),
      report_(report),
      pages_(std::move(pages)),
      printer_(new QPrinter(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("billprintPreview"));
  setWindowTitle(GbkToQString(report_.Title()));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

  // The preview draws into a PDF-format printer: no printer needs to exist.
  printer_->setOutputFormat(QPrinter::PdfFormat);
  // Full page puts the painter's origin at the sheet's corner instead of the printable area's,
  // which the item positions count from.
  printer_->setFullPage(true);
  // Page sizes are in tenths of a millimetre: 2100 by 2970 becomes 210.0 by 297.0 mm. Dividing by
  // 10.0 keeps the tenths, and the fuzzy match accepts a standard size that is nearly equal.
  printer_->setPageLayout(
      QPageLayout(QPageSize(QSizeF(pages_.pageWidth / 10.0, pages_.pageHeight / 10.0),
                            QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

  view_ = new QPrintPreviewWidget(printer_, this);
  view_->setObjectName(QStringLiteral("billprintPreviewPages"));
  view_->setViewMode(QPrintPreviewWidget::SinglePageView);
  view_->setZoomMode(QPrintPreviewWidget::FitInView);
  connect(view_, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::PaintPages);
  // The page count can change when the preview is rebuilt, so the label and buttons are refreshed
  // then too.
  connect(view_, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::UpdatePageControls);
  // Scrolling through the pages changes the current page too.
  for (QAbstractScrollArea* area : view_->findChildren<QAbstractScrollArea*>()) {
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PreviewWindow::UpdatePageControls);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildToolBar();
  // BuildToolBar returns nothing; its bar is found as a child of this dialog, so it has to be
  // built before this line.
  layout->addWidget(findChild<QToolBar*>());
  layout->addWidget(view_, 1);

  QSize size(900, 1000);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Each side is limited on its own to nine tenths of the free screen: with 1920 by 1080
    // available the limit is 1728 by 972, and the window opens at 900 by 972.
    size = size.boundedTo(screen->availableSize() * 9 / 10);
  }
  resize(size);
}

PreviewWindow::~PreviewWindow() {
  // The view uses the printer without owning it, so it must go first. Left to Qt's parent and
  // child clean-up, it would be destroyed only after this body, when the printer is already gone.
  delete view_;
  view_ = nullptr;
  delete printer_;
}

int PreviewWindow::PageCount() const { return view_->pageCount(); }
int PreviewWindow::CurrentPage() const { return view_->currentPage(); }

QAction* PreviewWindow::AddAction(const QString& objectName, const QString& text,
                                  const QKeySequence& key) {
  auto* action = new QAction(text, this);
  action->setObjectName(objectName);
  // An empty key, passed as {} by some callers, leaves the action without a shortcut.
  if (!key.isEmpty()) action->setShortcut(key);
  return action;
}

void PreviewWindow::BuildToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("billprintPreviewTools"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  firstAction_ = AddAction(QStringLiteral("previewFirstPage"), QStringLiteral("首页"),
                           QKeySequence(Qt::Key_Home));
  prevAction_ = AddAction(QStringLiteral("previewPrevPage"), QStringLiteral("上一页"),
                          QKeySequence(Qt::Key_PageUp));
  nextAction_ = AddAction(QStringLiteral("previewNextPage"), QStringLiteral("下一页"),
                          QKeySequence(Qt::Key_PageDown));
  lastAction_ = AddAction(QStringLiteral("previewLastPage"), QStringLiteral("末页"),
                          QKeySequence(Qt::Key_End));
  QAction* zoomIn =
      AddAction(QStringLiteral("previewZoomIn"), QStringLiteral("放大"), QKeySequence::ZoomIn);
  QAction* zoomOut =
      AddAction(QStringLiteral("previewZoomOut"), QStringLiteral("缩小"), QKeySequence::ZoomOut);
  QAction* fitPage = AddAction(QStringLiteral("previewFitPage"), QStringLiteral("整页"), {});
  QAction* fitWidth = AddAction(QStringLiteral("previewFitWidth"), QStringLiteral("页宽"), {});
  QAction* print =
      AddAction(QStringLiteral("previewPrint"), QStringLiteral("打印"), QKeySequence::Print);
  QAction* close = AddAction(QStringLiteral("previewClose"), QStringLiteral("关闭"), {});

  connect(firstAction_, &QAction::triggered, this, [this] { GoToPage(1); });
  // The target page is worked out when the action fires, not when it is connected. No range check
  // is made here: UpdatePageControls disables this action on the first page and the next one on
  // the last.
  connect(prevAction_, &QAction::triggered, this, [this] { GoToPage(view_->currentPage() - 1); });
  connect(nextAction_, &QAction::triggered, this, [this] { GoToPage(view_->currentPage() + 1); });
  connect(lastAction_, &QAction::triggered, this, [this] { GoToPage(view_->pageCount()); });
  connect(zoomIn, &QAction::triggered, view_, [this] { view_->zoomIn(); });
  connect(zoomOut, &QAction::triggered, view_, [this] { view_->zoomOut(); });
  connect(fitPage, &QAction::triggered, view_, &QPrintPreviewWidget::fitInView);
  connect(fitWidth, &QAction::triggered, view_, &QPrintPreviewWidget::fitToWidth);
  connect(print, &QAction::triggered, this, &PreviewWindow::PrintAgain);
  connect(close, &QAction::triggered, this, &QDialog::reject);

  pageLabel_ = new QLabel(bar);
  pageLabel_->setObjectName(QStringLiteral("previewPageLabel"));
  pageLabel_->setContentsMargins(8, 0, 8, 0);

  bar->addAction(firstAction_);
  bar->addAction(prevAction_);
  bar->addWidget(pageLabel_);
  bar->addAction(nextAction_);
  bar->addAction(lastAction_);
  bar->addSeparator();
  bar->addAction(zoomIn);
  bar->addAction(zoomOut);
  bar->addAction(fitPage);
  bar->addAction(fitWidth);
  bar->addSeparator();
  bar->addAction(print);
  bar->addAction(close);
  // Must stay after the label and the four navigation actions are created, because the update uses
  // them all without checking for null.
  UpdatePageControls();
}

void PreviewWindow::PaintPages(QPrinter* printer) {
  QPainter painter(printer);
  for (std::size_t i = 0; i < pages_.pages.size(); ++i) {
    // The painter starts on a first page of its own, so a new one is begun only between pages:
    // three pages need two calls, and no blank sheet follows the last.
    if (i > 0) printer->newPage();
    PaintPage(pages_.pages[i], painter, pages_.pageWidth, pages_.pageHeight);
  }
}

void PreviewWindow::GoToPage(int page) {
  view_->setCurrentPage(page);
  // Refreshed directly as well, since the scroll bar reports only a change of its value.
  UpdatePageControls();
}

void PreviewWindow::UpdatePageControls() {
  const int count = view_->pageCount();
  const int current = view_->currentPage();
  pageLabel_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(current).arg(count));
  // On page 1 of 3 only next and last are enabled, on page 2 all four, on page 3 only first and
  // previous; a single page disables all four.
  firstAction_->setEnabled(current > 1);
  prevAction_->setEnabled(current > 1);
  nextAction_->setEnabled(current < count);
  lastAction_->setEnabled(current < count);
}

void PreviewWindow::PrintAgain() {
  // A print from the preview is a run of its own; its errors are shown here
  // and the preview stays open.
  QString message;
  // Errors are caught here because an exception must not pass out of a slot into Qt's event loop.
  // The text is kept so that the box can be shown after the signal.
  try {
    PrintReport(report_);
  } catch (const std::exception& error) {
    message = GbkToQString(ErrorBoxText(error.what()));
  }
  // Emitted before the message box, which blocks until it is closed; listeners would otherwise
  // hear of a failed print only after the user's click.
  emit printFinished();
  if (!message.isEmpty()) {
    QMessageBox::critical(this, GbkToQString(kApplicationTitle), message);
  }
}

}  // namespace billprint
