/*
 * Shows print progress page by page and tells the print loop whether the user has cancelled.
 * Without the window, when show is false or the application is no QApplication, dialog_ stays
 * null: Cancelled then returns false, while PageDone and KeepResponsive still process pending
 * events.
 */
#include "layouts/output/print_progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace billprint {

PrintProgress::PrintProgress(bool show, int pageCount) {
  if (!show || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  dialog_ = std::make_unique<QProgressDialog>();
  dialog_->setObjectName(QStringLiteral("billprintPrintProgress"));
  dialog_->setWindowTitle(QStringLiteral("打印"));
  dialog_->setLabelText(QStringLiteral("正在打印……"));
  dialog_->setCancelButtonText(QStringLiteral("取消"));
  dialog_->setRange(0, pageCount);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  // The last page brings the value to the maximum; with auto reset on, Qt would reset the dialog
  // there and could lose a cancel.
  dialog_->setAutoReset(false);
  dialog_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  dialog_->setValue(0);
  dialog_->show();
  QCoreApplication::processEvents();
}

PrintProgress::~PrintProgress() = default;

void PrintProgress::PageDone(int pagesDone) {
  if (dialog_) dialog_->setValue(pagesDone);
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

void PrintProgress::KeepResponsive() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

bool PrintProgress::Cancelled() const { return dialog_ && dialog_->wasCanceled(); }

}  // namespace billprint
