// SPDX-License-Identifier: Apache-2.0
#pragma once
// The preview window: the pages of one report run, scrolled continuously, with
// the controls and keys of a document viewer (page box, first/previous/next/
// last, zoom box with fit width and fit page), find (Ctrl+F) across the
// pages, "save a copy as PDF", a Print button that prints the report again
// as a new run on the default printer, and a status bar that says where that
// print or copy went. Esc in a box cancels what was typed there; the window
// closes only by Close, Ctrl+W, Ctrl+Q or its close button.
#include <QDialog>
#include <QString>
#include <vector>

#include "engine/page_items.h"
#include "engine/report.h"
#include "output/print/queue_settings.h"
#include "output/windows/page_text_search.h"
#include "output/windows/report_preview.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;

namespace billprint {

class PageView;

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  // pages: the run to show. The Print button runs report again, moved on the
  // sheet by the offset settingsFor gives for the printer, with its job options.
  PreviewWindow(Report& report, RenderedReport pages, QWidget* parent = nullptr,
                QueueSettingsFor settingsFor = {}, PreviewChoices choices = {});
  ~PreviewWindow() override;

  int PageCount() const;
  int CurrentPage() const;
  PageView& View() { return *view_; }
  const RenderedReport& Pages() const { return pages_; }
  // The find's matches of the text last searched for, and the one shown (-1: none).
  const std::vector<TextMatch>& Matches() const { return matches_; }
  int MatchShown() const { return matchShown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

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
  QWidget* BuildFindBar();
  void ShowFindBar();
  void HideFindBar();
  // Searches anew when the find box's text has changed, else steps by step
  // (+1 next, -1 previous) through the matches, around at the ends.
  void Find(int step);
  void ShowMatch(int index);
  // Esc in one of the boxes: what was typed goes, the box shows the current
  // value again and the pages have the keys.
  void CancelEdit(QObject* box);
  void RestoreView();
  void SaveView();
  void GoToPage(int page);
  void TakePageBox();
  void TakeZoomBox();
  void UpdatePageControls();
  void UpdateZoomBox();
  void PrintAgain();
  // Asks for a file name and writes the pages shown as a PDF there.
  void SaveCopy();
  // message and, below it, what to do about it (may be empty).
  void ShowError(const QString& message, const QString& nextStep);

  Report& report_;
  RenderedReport pages_;
  QueueSettingsFor settingsFor_;
  PreviewChoices choices_;
  QWidget* findBar_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  QLabel* findStatus_ = nullptr;
  std::vector<TextMatch> matches_;
  QString searched_;  // the text matches_ are of
  int matchShown_ = -1;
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
