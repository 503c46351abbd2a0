// SPDX-License-Identifier: Apache-2.0
#include "output/windows/print_progress_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QWindow>

namespace billprint {

PrintProgressWindow::PrintProgressWindow(bool show) : show_(show) {}

PrintProgressWindow::~PrintProgressWindow() = default;

void PrintProgressWindow::Started(int pageCount) {
  if (!show_ || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  dialog_ = std::make_unique<QProgressDialog>();
  dialog_->setObjectName(QStringLiteral("billprintPrintProgress"));
  dialog_->setWindowTitle(QStringLiteral("打印"));
  dialog_->setLabelText(QStringLiteral("正在打印……"));
  dialog_->setCancelButtonText(QStringLiteral("取消"));
  // The bar counts pages ("第 12 / 742 页"), not a percentage.
  auto* bar = new QProgressBar(dialog_.get());
  bar->setObjectName(QStringLiteral("billprintPrintPages"));
  bar->setFormat(QStringLiteral("第 %v / %m 页"));
  bar->setAlignment(Qt::AlignCenter);
  dialog_->setBar(bar);
  dialog_->setRange(0, pageCount);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  // A small fixed window with a title and a close button (which cancels, as
  // Cancel does), no minimise or maximise, kept on top.
  dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  dialog_->setValue(0);
  dialog_->setFixedSize(dialog_->sizeHint());
  dialog_->show();
  // Painted before the first page is drawn: wait (briefly) for the window
  // system to map the window, then paint it at once.
  const QDeadlineTimer mapped(500);
  QWindow* window = dialog_->windowHandle();
  while (window != nullptr && !window->isExposed() && !mapped.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QCoreApplication::processEvents();
  dialog_->repaint();
}

void PrintProgressWindow::PageDone(int pagesDone) {
  if (dialog_) dialog_->setValue(pagesDone);
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void PrintProgressWindow::KeepResponsive() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void PrintProgressWindow::Finished() { dialog_.reset(); }

bool PrintProgressWindow::Cancelled() const { return dialog_ && dialog_->wasCanceled(); }

}  // namespace billprint
