#pragma once
// The preview window: the pages of one report run, page by page, with page
// navigation, zoom, and a Print button that prints the report again as a new
// run on the default printer.
#include <QDialog>

#include "layouts/engine/page_items.h"
#include "layouts/engine/report.h"

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace billprint {

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  // pages: the run to show. The Print button runs report again.
  PreviewWindow(Report& report, RenderedReport pages, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  int PageCount() const;
  int CurrentPage() const;
  QPrintPreviewWidget& View() { return *view_; }

 signals:
  // After the Print button's print job has ended (successfully or not).
  void printFinished();

 private slots:
  void PaintPages(QPrinter* printer);
  void UpdatePageControls();
  void PrintAgain();

 private:
  void GoToPage(int page);
  QAction* AddAction(const QString& objectName, const QString& text, const QKeySequence& key);
  void BuildToolBar();

  Report& report_;
  RenderedReport pages_;
  QPrinter* printer_;  // owned (deleted in the destructor, after the view)
  QPrintPreviewWidget* view_;
  QLabel* pageLabel_ = nullptr;
  QAction* firstAction_ = nullptr;
  QAction* prevAction_ = nullptr;
  QAction* nextAction_ = nullptr;
  QAction* lastAction_ = nullptr;
};

}  // namespace billprint
