// SPDX-License-Identifier: Apache-2.0
#pragma once
// The preview window: the pages of one report run, scrolled continuously, with
// the controls and keys of a document viewer (page box, first/previous/next/
// last, zoom box with fit width and fit page), "save a copy as PDF", a Print
// button that prints the report again as a new run on the default printer,
// and a status bar that says where that print or copy went.
#include <QDialog>

#include "engine/page_items.h"
#include "engine/report.h"
#include "output/sheet_offset.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;

namespace billprint {

class PageView;

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  // pages: the run to show. The Print button runs report again, moved on the
  // sheet by what offsetFor gives for the printer.
  PreviewWindow(Report& report, RenderedReport pages, QWidget* parent = nullptr,
                SheetOffsetFor offsetFor = {});
  ~PreviewWindow() override;

  int PageCount() const;
  int CurrentPage() const;
  PageView& View() { return *view_; }

 signals:
  // After the Print button's print job has ended (sent, cancelled or failed).
  void printFinished();

 private:
  QAction* AddAction(const QString& objectName, const QString& text,
                     const QList<QKeySequence>& keys);
  QWidget* BuildPageBox();
  QWidget* BuildZoomBox();
  // The page and zoom controls (they give way to an overflow menu in a
  // narrow window), and the save, print and close actions beside them,
  // which stay in view.
  QWidget* BuildToolBars();
  void GoToPage(int page);
  void TakePageBox();
  void TakeZoomBox();
  void UpdatePageControls();
  void UpdateZoomBox();
  void PrintAgain();
  // Asks for a file name and writes the pages shown as a PDF there.
  void SaveCopy();
  void ShowError(const QString& message);

  Report& report_;
  RenderedReport pages_;
  SheetOffsetFor offsetFor_;
  PageView* view_ = nullptr;
  QLineEdit* pageBox_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QAction* firstAction_ = nullptr;
  QAction* prevAction_ = nullptr;
  QAction* nextAction_ = nullptr;
  QAction* lastAction_ = nullptr;
  QAction* printAction_ = nullptr;
  QAction* saveAction_ = nullptr;
};

}  // namespace billprint
