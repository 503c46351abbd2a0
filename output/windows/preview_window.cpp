// SPDX-License-Identifier: Apache-2.0
#include "output/windows/preview_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "common/billprint_error.h"
#include "common/error_message.h"
#include "common/gbk_codec.h"
#include "output/paint/gbk_qstring.h"
#include "output/pdf/pdf_page_writer.h"
#include "output/print/report_printer.h"
#include "output/windows/operator_text.h"
#include "output/windows/page_view.h"
#include "output/windows/preview_zoom.h"
#include "output/windows/print_progress_window.h"
#include "output/windows/report_preview.h"

namespace billprint {
namespace {

// Shows one rendered report in a dialog with page, zoom, find, save and print controls. The
// constructor makes the page view first, then the bars around it. The controls act on the view,
// and UpdatePageControls and UpdateZoomBox write the page and zoom it arrived at back into the
// boxes. Saving writes the pages held here, while printing hands the report itself to PrintReport.
// A search keeps its text, matches and position between calls, so that repeated finds step through
// one result.
const QString kFitWidth = QStringLiteral("页宽");
// The two fit names are list entries and action texts, and also what the zoom box's text is
// compared with, so typing one chooses that fit.
const QString kFitPage = QStringLiteral("整页");

// Rounds for display: a zoom of 0.333 reads "33%" while the view keeps the exact value.
QString Percent(double zoom) {
  return QStringLiteral("%1%").arg(static_cast<int>(std::lround(zoom * 100)));
}

// "下一页 (PgDown)": the action's text and the keys that trigger it.
QString ToolTip(const QString& text, const QList<QKeySequence>& keys) {
  QStringList names;
  for (const QKeySequence& key : keys) names << key.toString(QKeySequence::NativeText);
  // The two fit actions have no keys and get the bare text, without empty brackets.
  return names.isEmpty()
             ? text
             : text + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Writes pages as billprint-render --pdf writes a run: one PDF page per page,
// under the report's title, put in place only once complete.
void WritePdf(const RenderedReport& pages, const std::string& path, std::string_view gbkTitle) {
  PdfPageWriter pdf(path, gbkTitle, pages.pageWidth, pages.pageHeight);
  for (const Page& page : pages.pages) pdf.WritePage(page);
  pdf.Finish();
  // An exception from WritePage or Finish skips this call and goes on to SaveCopy, which shows the
  // error.
  pdf.Commit();
}

// Where the preview keeps its zoom and size: ~/.config/billprint/billprint.conf.
QSettings ViewSettings() {
  // QSettings cannot be copied; returned as a temporary, it is built directly in the caller's
  // variable.
  return QSettings(QStringLiteral("billprint"), QStringLiteral("billprint"));
}

// RestoreView reads these keys and SaveView writes them. After renaming one, values stored under
// the old key are no longer found.
const QString kGeometryKey = QStringLiteral("preview/geometry");
const QString kZoomModeKey = QStringLiteral("preview/zoomMode");
const QString kZoomKey = QStringLiteral("preview/zoom");

}  // namespace

// The order of the steps matters. The view comes before the tool bars because BuildPageBox asks it
// for the page count, and the saved view is restored after the bars are built because the view's
// signals run slots that use the page and zoom boxes.
PreviewWindow::PreviewWindow(Report& report, RenderedReport pages, QWidget* parent,
                             QueueSettingsFor settingsFor, PreviewChoices choices)
    : QDialog(parent),
      report_(report),
      pages_(std::move(pages)),
      settingsFor_(std::move(settingsFor)),
      choices_(std::move(choices)) {
  setObjectName(QStringLiteral("billprintPreview"));
  setWindowTitle(GbkToQString(report_.Title()));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

  // The view keeps a reference to what it is given, so it gets the member pages_ and not the
  // constructor's parameter, which has been moved from.
  view_ = new PageView(pages_, this);
  connect(view_, &PageView::currentPageChanged, this, &PreviewWindow::UpdatePageControls);
  connect(view_, &PageView::zoomChanged, this, &PreviewWindow::UpdateZoomBox);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("previewStatus"));
  statusBar_->setSizeGripEnabled(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildToolBars());
  layout->addWidget(BuildFindBar());
  layout->addWidget(view_, 1);
  layout->addWidget(statusBar_);

  QSize size(900, 1000);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Each dimension is limited by itself to nine tenths of the free screen: with 1920 by 1040
    // free, the window becomes 900 wide and 936 high.
    size = size.boundedTo(screen->availableSize() * 9 / 10);
  }
  resize(size);
  // Comes after resize, so that a stored geometry wins over the default size.
  if (choices_.rememberView) RestoreView();
  view_->setFocus();
  // The view signals changes only. A new view already stands on page 1 and sends nothing for it,
  // so the controls are filled in by hand once.
  UpdatePageControls();
  UpdateZoomBox();
}

PreviewWindow::~PreviewWindow() {
  // The children are deleted by QWidget's destructor, when this object is no
  // longer a PreviewWindow: a page box that loses its focus then must not
  // reach this window's slots.
  for (QObject* child : findChildren<QObject*>()) {
    // findChildren goes down through every level, so the boxes inside the bars are reached too.
    // This also cuts the lambda connections that have this window as their context.
    child->disconnect(this);
    child->removeEventFilter(this);
  }
}

int PreviewWindow::PageCount() const { return view_->PageCount(); }
int PreviewWindow::CurrentPage() const { return view_->CurrentPage(); }

// The action belongs to the window and not to a tool bar, so Ctrl+G and F3 work although no bar
// shows their actions. BuildToolBars connects each action and puts on a bar those that get a
// button there.
QAction* PreviewWindow::AddAction(const QString& objectName, const QString& text,
                                  const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, this);
  action->setObjectName(objectName);
  action->setShortcuts(keys);
  action->setToolTip(ToolTip(text, keys));
  addAction(action);  // its keys work wherever the focus is in the window
  return action;
}

QWidget* PreviewWindow::BuildPageBox() {
  auto* box = new QWidget(this);
  // Only as wide as the box and the count: Previous and Next stay together.
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(4);
  const int count = view_->PageCount();
  pageBox_ = new QLineEdit(box);
  pageBox_->setObjectName(QStringLiteral("previewPageBox"));
  // Digits only; a number past the pages there are is not taken, and the box
  // shows the current page again once editing ends.
  pageBox_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), pageBox_));
  pageBox_->setAlignment(Qt::AlignRight);
  pageBox_->setToolTip(QStringLiteral("页码：输入页码后按 Enter 转到该页 (Ctrl+G)"));
  // Leaves room for one digit more than the highest page number: 120 pages have three digits, so
  // the box is four zeros wide plus 16 pixels for its frame and cursor.
  const int digits = static_cast<int>(QString::number(std::max(count, 1)).size());
  pageBox_->setFixedWidth(pageBox_->fontMetrics().horizontalAdvance(QString(digits + 1, u'0')) +
                          16);
  connect(pageBox_, &QLineEdit::returnPressed, this, &PreviewWindow::TakePageBox);
  pageBox_->installEventFilter(this);
  // editingFinished comes on Enter and when the focus leaves. On Enter, returnPressed is sent
  // first, so TakePageBox reads the typed number before this slot overwrites it with the current
  // page.
  connect(pageBox_, &QLineEdit::editingFinished, this, &PreviewWindow::UpdatePageControls);
  auto* total = new QLabel(QStringLiteral("/ %1").arg(count), box);
  total->setObjectName(QStringLiteral("previewPageCount"));
  row->addWidget(pageBox_);
  row->addWidget(total);
  return box;
}

QWidget* PreviewWindow::BuildZoomBox() {
  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("previewZoomBox"));
  zoomBox_->setEditable(true);
  zoomBox_->setInsertPolicy(QComboBox::NoInsert);
  // No completion from the list: typing "30" would otherwise complete to the
  // step "300%" and Enter would take that instead of what was typed.
  zoomBox_->setCompleter(nullptr);
  // The text is a rounded percentage; the exact step travels as the item's data, which the
  // activated handler reads instead of parsing the text.
  for (const double step : kZoomSteps) zoomBox_->addItem(Percent(step), step);
  zoomBox_->addItem(kFitWidth);
  zoomBox_->addItem(kFitPage);
  zoomBox_->setToolTip(QStringLiteral("缩放：选择或输入百分比"));
  zoomBox_->setMinimumContentsLength(5);
  // activated comes from a choice by the operator and not from setEditText, so the UpdateZoomBox
  // call below cannot start this handler again.
  connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
    const QString text = zoomBox_->itemText(index);
    if (text == kFitWidth) {
      view_->SetZoomMode(PageView::ZoomMode::FitWidth);
    } else if (text == kFitPage) {
      view_->SetZoomMode(PageView::ZoomMode::FitPage);
    } else {
      view_->SetZoom(zoomBox_->itemData(index).toDouble());
    }
    // The view signals a change of zoom but not of mode. Going from a fixed 100% to a fit that
    // also comes to 100% is silent, and without this call the box would not be brought in line
    // with the mode.
    UpdateZoomBox();
    view_->setFocus();
  });
  connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this, &PreviewWindow::TakeZoomBox);
  zoomBox_->lineEdit()->installEventFilter(this);
  return zoomBox_;
}

// Creates and connects the actions first, then fills two bars: one for moving, zooming and
// finding, which takes the spare width, and one for the file actions, which stays at the right. It
// also makes the page and zoom boxes, so UpdatePageControls and UpdateZoomBox must not run before
// it has returned.
QWidget* PreviewWindow::BuildToolBars() {
  // Home turns to the first page while the pages have the focus; a box being edited claims the key
  // first, to move its cursor.
  firstAction_ = AddAction(QStringLiteral("previewFirstPage"), QStringLiteral("首页"),
                           {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)});
  prevAction_ = AddAction(QStringLiteral("previewPrevPage"), QStringLiteral("上一页"),
                          {QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::SHIFT | Qt::Key_Space),
                           QKeySequence(Qt::Key_Left)});
  nextAction_ = AddAction(
      QStringLiteral("previewNextPage"), QStringLiteral("下一页"),
      {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Right)});
  lastAction_ = AddAction(QStringLiteral("previewLastPage"), QStringLiteral("末页"),
                          {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)});
  QAction* zoomOut =
      AddAction(QStringLiteral("previewZoomOut"), QStringLiteral("缩小"),
                {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(Qt::Key_Minus)});
  // On many keyboards plus is Shift with the equals key. With equals listed as well, that key
  // zooms in without Shift.
  QAction* zoomIn =
      AddAction(QStringLiteral("previewZoomIn"), QStringLiteral("放大"),
                {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                 QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
  QAction* actualSize = AddAction(QStringLiteral("previewActualSize"), QStringLiteral("100%"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_0)});
  // AddAction has already made a tool tip from the label "100%". This one replaces it and reads
  // the keys back from the action, so they are written down once.
  actualSize->setToolTip(ToolTip(QStringLiteral("实际大小"), actualSize->shortcuts()));
  QAction* fitWidth = AddAction(QStringLiteral("previewFitWidth"), kFitWidth, {});
  QAction* fitPage = AddAction(QStringLiteral("previewFitPage"), kFitPage, {});
  saveAction_ = AddAction(QStringLiteral("previewSavePdf"), QStringLiteral("另存为 PDF"),
                          {QKeySequence(Qt::CTRL | Qt::Key_S)});
  saveAction_->setToolTip(
      ToolTip(QStringLiteral("把这份对账单另存为 PDF 文件"), saveAction_->shortcuts()));
  printAction_ = AddAction(QStringLiteral("previewPrint"), QStringLiteral("打印"),
                           {QKeySequence(Qt::CTRL | Qt::Key_P)});
  printAction_->setToolTip(
      ToolTip(QStringLiteral("在默认打印机上打印，不再询问"), printAction_->shortcuts()));
  // Not Esc: that cancels what is typed in a box, and one stray key must
  // never end the preview (and with it the job).
  QAction* close =
      AddAction(QStringLiteral("previewClose"), QStringLiteral("关闭"),
                {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  QAction* find = AddAction(QStringLiteral("previewFind"), QStringLiteral("查找"),
                            {QKeySequence(Qt::CTRL | Qt::Key_F)});
  find->setToolTip(
      ToolTip(QStringLiteral("在各页中查找基金代码、姓名、日期等文字"), find->shortcuts()));
  QAction* findNext = AddAction(QStringLiteral("previewFindNext"), QStringLiteral("下一处"),
                                {QKeySequence(Qt::Key_F3)});
  QAction* findPrevious = AddAction(QStringLiteral("previewFindPrevious"), QStringLiteral("上一处"),
                                    {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
  connect(find, &QAction::triggered, this, &PreviewWindow::ShowFindBar);
  connect(findNext, &QAction::triggered, this, [this] { Find(+1); });
  connect(findPrevious, &QAction::triggered, this, [this] { Find(-1); });
  // Ctrl+G puts the cursor in the page box, ready for a page number.
  QAction* goToPage = AddAction(QStringLiteral("previewGoToPage"), QStringLiteral("转到页"),
                                {QKeySequence(Qt::CTRL | Qt::Key_G)});
  connect(goToPage, &QAction::triggered, this, [this] {
    pageBox_->setFocus(Qt::ShortcutFocusReason);
    pageBox_->selectAll();
  });

  connect(firstAction_, &QAction::triggered, this, [this] { GoToPage(1); });
  // No range check is needed here: the view clamps the page to the first and last, and
  // UpdatePageControls disables the buttons at the ends.
  connect(prevAction_, &QAction::triggered, this, [this] { GoToPage(CurrentPage() - 1); });
  connect(nextAction_, &QAction::triggered, this, [this] { GoToPage(CurrentPage() + 1); });
  connect(lastAction_, &QAction::triggered, this, [this] { GoToPage(PageCount()); });
  // SetZoom ends a fit as well: after one step the zoom is fixed and no longer follows the
  // window's size.
  connect(zoomIn, &QAction::triggered, this,
          [this] { view_->SetZoom(NextZoomStep(view_->Zoom())); });
  connect(zoomOut, &QAction::triggered, this,
          [this] { view_->SetZoom(PreviousZoomStep(view_->Zoom())); });
  connect(actualSize, &QAction::triggered, this, [this] { view_->SetZoom(1.0); });
  connect(fitWidth, &QAction::triggered, this, [this] {
    view_->SetZoomMode(PageView::ZoomMode::FitWidth);
    UpdateZoomBox();
  });
  connect(fitPage, &QAction::triggered, this, [this] {
    view_->SetZoomMode(PageView::ZoomMode::FitPage);
    UpdateZoomBox();
  });
  connect(saveAction_, &QAction::triggered, this, &PreviewWindow::SaveCopy);
  connect(printAction_, &QAction::triggered, this, &PreviewWindow::PrintAgain);
  // reject ends in done, as closing the window by its frame does, so the view's settings are saved
  // either way.
  connect(close, &QAction::triggered, this, &QDialog::reject);

  auto* pagesBar = new QToolBar(this);
  pagesBar->setObjectName(QStringLiteral("billprintPreviewTools"));
  pagesBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  pagesBar->addAction(firstAction_);
  pagesBar->addAction(prevAction_);
  pagesBar->addWidget(BuildPageBox());
  pagesBar->addAction(nextAction_);
  pagesBar->addAction(lastAction_);
  pagesBar->addSeparator();
  pagesBar->addAction(zoomOut);
  pagesBar->addWidget(BuildZoomBox());
  pagesBar->addAction(zoomIn);
  pagesBar->addAction(actualSize);
  pagesBar->addAction(fitWidth);
  pagesBar->addAction(fitPage);
  pagesBar->addSeparator();
  pagesBar->addAction(find);

  auto* fileBar = new QToolBar(this);
  fileBar->setObjectName(QStringLiteral("billprintPreviewFileTools"));
  fileBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  fileBar->addAction(saveAction_);
  fileBar->addAction(printAction_);
  fileBar->addAction(close);

  auto* bars = new QWidget(this);
  auto* row = new QHBoxLayout(bars);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(pagesBar, 1);
  row->addWidget(fileBar, 0);
  return bars;
}

void PreviewWindow::GoToPage(int page) {
  view_->SetCurrentPage(page);
  // Going to the page that is already current sends no signal, yet the page box may still hold
  // something typed.
  UpdatePageControls();
}

void PreviewWindow::TakePageBox() {
  bool number = false;
  // The validator lets through at most nine digits, which fit an int. An empty box leaves number
  // false.
  const int page = pageBox_->text().toInt(&number);
  // With 50 pages, 0 and 51 go nowhere, and the next line puts the current page back in the box.
  if (number && page >= 1 && page <= PageCount()) GoToPage(page);
  UpdatePageControls();
  // With the focus back on the pages, Space and the arrow keys turn pages again instead of editing
  // the number.
  view_->setFocus();
}

// Tries the two fit names first, then a percentage. Text that is neither leaves the zoom alone,
// and UpdateZoomBox puts back what is in force. A parsed zoom is still clamped by the view, so the
// box may end up showing another percentage than the one typed.
void PreviewWindow::TakeZoomBox() {
  const QString text = zoomBox_->currentText().trimmed();
  if (text == kFitWidth) {
    view_->SetZoomMode(PageView::ZoomMode::FitWidth);
  } else if (text == kFitPage) {
    view_->SetZoomMode(PageView::ZoomMode::FitPage);
  } else if (const auto zoom = ParseZoomPercent(text.toStdString())) {
    view_->SetZoom(*zoom);
  }
  UpdateZoomBox();
  view_->setFocus();
}

// Without pages, current and count are both 0: the box shows 0 and the four actions are disabled.
// With one page they are disabled too, as 1 is neither above 1 nor below the count.
void PreviewWindow::UpdatePageControls() {
  const int count = view_->PageCount();
  const int current = view_->CurrentPage();
  pageBox_->setText(QString::number(current));
  firstAction_->setEnabled(current > 1);
  prevAction_->setEnabled(current > 1);
  nextAction_->setEnabled(current < count);
  lastAction_->setEnabled(current < count);
}

// Sets the box's text and not its list entry, so a percentage between the listed steps can be
// shown as well.
void PreviewWindow::UpdateZoomBox() {
  // A fit shows its name while it is chosen (it follows the window's size); a
  // typed or chosen zoom shows as the percentage it came to.
  switch (view_->Mode()) {
    case PageView::ZoomMode::FitWidth:
      zoomBox_->setEditText(kFitWidth);
      break;
    case PageView::ZoomMode::FitPage:
      zoomBox_->setEditText(kFitPage);
      break;
    case PageView::ZoomMode::Fixed:
      zoomBox_->setEditText(Percent(view_->Zoom()));
      break;
  }
}

void PreviewWindow::PrintAgain() {
  // A print from the preview is a run of its own; the preview stays open, and
  // its status bar says where the pages went, or the error box why not.
  printAction_->setEnabled(false);
  statusBar_->showMessage(QStringLiteral("正在打印……"));
  QString message;
  QString nextStep;
  try {
    // Lives inside the try block, so the progress window is gone, after an exception too, before
    // printFinished is sent and the error box opens.
    PrintProgressWindow progress(true);
    // Works from report_ and not from the pages on view, so the status message takes its page
    // count and printer from the result.
    const PrintResult result = PrintReport(report_, &progress, settingsFor_);
    const QString printer = QString::fromStdString(result.printer);
    switch (result.outcome) {
      case PrintResult::Outcome::Sent:
        statusBar_->showMessage(
            QStringLiteral("已送往打印机 %1，共 %2 页").arg(printer).arg(result.pages));
        break;
      case PrintResult::Outcome::Cancelled:
        statusBar_->showMessage(QStringLiteral("打印已取消，没有送出任何页"));
        break;
      case PrintResult::Outcome::NoPages:
        statusBar_->showMessage(QStringLiteral("没有要打印的页"));
        break;
    }
  } catch (const std::exception& error) {
    // Both texts are made from this one Message, so the advice belongs to the error shown. They
    // are kept in variables to be shown after the cleanup below.
    const Message said = ErrorMessage(error);
    message = OperatorBoxText(said);
    nextStep = OperatorNextStep(said);
    statusBar_->showMessage(QStringLiteral("打印失败"));
  }
  printAction_->setEnabled(true);
  emit printFinished();
  // Comes last because the box blocks until it is answered; by then the print action is enabled
  // again and printFinished has been sent.
  if (!message.isEmpty()) ShowError(message, nextStep);
}

void PreviewWindow::SaveCopy() {
  QFileDialog dialog(this, QStringLiteral("另存为 PDF"));
  dialog.setObjectName(QStringLiteral("previewSaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
  // Added by the dialog when the name typed has no suffix.
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.setDirectory(QDir::home());
  // The fund account and the statement period, when the program knows them:
  // each investor's copy gets a name of its own.
  dialog.selectFile((choices_.copyName.empty() ? windowTitle() : GbkToQString(choices_.copyName)) +
                    QStringLiteral(".pdf"));
  // A cancelled dialog ends here, before the status bar or the cursor has been changed.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();

  statusBar_->showMessage(QStringLiteral("正在保存……"));
  // Qt keeps override cursors on a stack, so this call needs exactly one restore. The one below is
  // reached after success and after a caught error, and comes before the error box so that the box
  // has the normal cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString message;
  QString nextStep;
  try {
    // The path is converted to the encoding Qt uses for file names, while the title is passed on
    // in GBK, as the report holds it. The pages are the ones on view; nothing is run again.
    WritePdf(pages_, QFile::encodeName(path).toStdString(), report_.Title());
    statusBar_->showMessage(QStringLiteral("已另存为 %1").arg(QDir::toNativeSeparators(path)));
  } catch (const std::exception& error) {
    const Message said = ErrorMessage(error);
    message = OperatorBoxText(said);
    nextStep = OperatorNextStep(said);
    statusBar_->showMessage(QStringLiteral("保存失败"));
  }
  QApplication::restoreOverrideCursor();
  if (!message.isEmpty()) ShowError(message, nextStep);
}

QWidget* PreviewWindow::BuildFindBar() {
  findBar_ = new QWidget(this);
  findBar_->setObjectName(QStringLiteral("previewFindBar"));
  auto* row = new QHBoxLayout(findBar_);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(6);
  findBox_ = new QLineEdit(findBar_);
  findBox_->setObjectName(QStringLiteral("previewFindBox"));
  findBox_->setPlaceholderText(QStringLiteral("基金代码、姓名、日期……"));
  findBox_->setToolTip(
      QStringLiteral("查找：Enter 下一处 (F3)，Shift+Enter 上一处 (Shift+F3)，Esc 结束查找"));
  findBox_->setClearButtonEnabled(true);
  findBox_->setMinimumWidth(findBox_->fontMetrics().horizontalAdvance(QString(24, u'0')));
  auto* previous = new QPushButton(QStringLiteral("上一处"), findBar_);
  previous->setObjectName(QStringLiteral("previewFindPreviousButton"));
  // Clicking a button leaves the cursor in the find box, so the operator can go on typing.
  previous->setFocusPolicy(Qt::NoFocus);
  previous->setToolTip(QStringLiteral("上一处 (Shift+F3)"));
  auto* next = new QPushButton(QStringLiteral("下一处"), findBar_);
  next->setObjectName(QStringLiteral("previewFindNextButton"));
  next->setFocusPolicy(Qt::NoFocus);
  next->setToolTip(QStringLiteral("下一处 (F3)"));
  findStatus_ = new QLabel(findBar_);
  findStatus_->setObjectName(QStringLiteral("previewFindStatus"));
  row->addWidget(new QLabel(QStringLiteral("查找："), findBar_));
  row->addWidget(findBox_);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(findStatus_, 1);
  connect(previous, &QPushButton::clicked, this, [this] { Find(-1); });
  connect(next, &QPushButton::clicked, this, [this] { Find(+1); });
  // Enter is taken in the event filter because returnPressed would not tell Shift+Enter from
  // Enter.
  findBox_->installEventFilter(this);
  findBar_->hide();
  return findBar_;
}

// The last text stays in the box and is selected: typing replaces it, and Enter goes on with it.
void PreviewWindow::ShowFindBar() {
  findBar_->show();
  findBox_->setFocus(Qt::ShortcutFocusReason);
  findBox_->selectAll();
}

// Takes the mark off the page but keeps the matches and the position, so a later F3 opens the bar
// again and steps on from the last match.
void PreviewWindow::HideFindBar() {
  findBar_->hide();
  view_->SetHighlight(0, {});
  view_->setFocus();
}

// Text that differs from searched_ starts a new search from the page in view; the same text moves
// on from matchShown_, by +1 or -1. The comparison is exact, so typing the same word in other
// letter case searches afresh.
void PreviewWindow::Find(int step) {
  if (!findBar_->isVisible()) findBar_->show();
  const QString text = findBox_->text();
  if (text.isEmpty()) {
    // With nothing to look for, F3 just opens the bar and puts the cursor in the box.
    ShowFindBar();
    return;
  }
  if (text != searched_) {
    // Remembered before the search, so that repeating a text without matches stops at the empty
    // list further down instead of going through the pages again.
    searched_ = text;
    matches_.clear();
    matchShown_ = -1;
    try {
      // When the conversion throws, matches_ stays empty and the text is reported as not found,
      // like one that is on no page.
      matches_ = FindInPages(pages_, Utf8ToGbk(text.toStdString()));
    } catch (const BillprintError&) {
      // A character GBK cannot hold is on no page.
    }
    if (matches_.empty()) {
      view_->SetHighlight(0, {});
      findStatus_->setText(QStringLiteral("找不到“%1”").arg(text));
      return;
    }
    // From the page in view: the first match on it or after it (before it
    // when searching backwards), around at the ends.
    const int current = CurrentPage();
    // With matches on pages 2, 5, 5 and 9 and page 5 in view, a forward search starts at index 1
    // and a backward one at index 2. Forward from page 10 finds none at or after it and wraps to
    // index 0; backward from page 1 wraps to index 3.
    int first = -1;
    if (step > 0) {
      for (std::size_t i = 0; i < matches_.size() && first < 0; ++i)
        if (matches_[i].page >= current) first = static_cast<int>(i);
      if (first < 0) first = 0;
    } else {
      for (std::size_t i = matches_.size(); i-- > 0 && first < 0;)
        if (matches_[i].page <= current) first = static_cast<int>(i);
      if (first < 0) first = static_cast<int>(matches_.size()) - 1;
    }
    ShowMatch(first);
    return;
  }
  if (matches_.empty()) return;
  const int count = static_cast<int>(matches_.size());
  // The remainder of a negative number is negative in C++, hence the added count. With 4 matches,
  // stepping back from index 0 gives -1, then 3; stepping on from index 3 gives 4, then 0.
  ShowMatch(((matchShown_ < 0 ? 0 : matchShown_ + step) % count + count) % count);
}

// index must be a valid position in matches_; it is not checked here, and Find calls this only
// with a list that is not empty. Page numbers count from 1 and items from 0, so only the page is
// reduced by one for the lookup.
void PreviewWindow::ShowMatch(int index) {
  matchShown_ = index;
  const TextMatch& match = matches_[static_cast<std::size_t>(index)];
  const DrawItem& item = pages_.pages[static_cast<std::size_t>(match.page - 1)]
                             .items[static_cast<std::size_t>(match.item)];
  // An item without width or height still gets a place of at least one unit each way to mark and
  // scroll to.
  const QRect place(item.x, item.y, std::max(item.w, 1), std::max(item.h, 1));
  view_->SetHighlight(match.page, place);
  view_->ShowPlace(match.page, place);
  UpdatePageControls();
  findStatus_->setText(QStringLiteral("第 %1 处，共 %2 处，在第 %3 页")
                           .arg(index + 1)
                           .arg(matches_.size())
                           .arg(match.page));
}

// box is the line edit that the event filter watches, which is why the zoom case compares with the
// combo box's line edit and not with the combo box. The page and zoom boxes get their current
// values back; in the find box, Esc ends the search.
void PreviewWindow::CancelEdit(QObject* box) {
  if (box == findBox_) {
    HideFindBar();
    return;
  }
  if (box == pageBox_) UpdatePageControls();
  if (box == zoomBox_->lineEdit()) UpdateZoomBox();
  view_->setFocus();
}

// Returning true ends the key's handling here, so neither the box nor the dialog sees it. Enter in
// the page and zoom boxes is passed on, and there it raises returnPressed.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      CancelEdit(watched);
      return true;
    }
    if (watched == findBox_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      Find(key->modifiers() & Qt::ShiftModifier ? -1 : +1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  // A dialog closes on Esc; the preview does not (Close, Ctrl+W, Ctrl+Q).
  if (event->key() == Qt::Key_Escape) {
    // Accepted without being passed on, since QDialog's own handler would call reject.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// accept and reject both come through here. The view is saved before QDialog::done hides the
// window, so the geometry is that of the window as it was in use.
void PreviewWindow::done(int result) {
  if (choices_.rememberView) SaveView();
  QDialog::done(result);
}

void PreviewWindow::RestoreView() {
  const QSettings settings = ViewSettings();
  if (const QByteArray geometry = settings.value(kGeometryKey).toByteArray(); !geometry.isEmpty())
    restoreGeometry(geometry);
  // A missing value, "fitWidth" or an unknown word matches neither branch and leaves the view in
  // the mode it starts with, fit to width.
  const QString mode = settings.value(kZoomModeKey).toString();
  if (mode == QLatin1String("fitPage")) {
    view_->SetZoomMode(PageView::ZoomMode::FitPage);
  } else if (mode == QLatin1String("fixed")) {
    bool number = false;
    const double zoom = settings.value(kZoomKey).toDouble(&number);
    // A stored value that is not a number, or is zero or less, is ignored; one outside the zoom
    // limits is clamped by the view.
    if (number && zoom > 0) view_->SetZoom(zoom);
  }
}

void PreviewWindow::SaveView() {
  QSettings settings = ViewSettings();
  settings.setValue(kGeometryKey, saveGeometry());
  // The words written here must match those RestoreView compares with. The zoom itself is stored
  // for a fixed zoom alone, because a fit is worked out again from the window's size.
  switch (view_->Mode()) {
    case PageView::ZoomMode::FitWidth:
      settings.setValue(kZoomModeKey, QStringLiteral("fitWidth"));
      break;
    case PageView::ZoomMode::FitPage:
      settings.setValue(kZoomModeKey, QStringLiteral("fitPage"));
      break;
    case PageView::ZoomMode::Fixed:
      settings.setValue(kZoomModeKey, QStringLiteral("fixed"));
      settings.setValue(kZoomKey, view_->Zoom());
      break;
  }
}

void PreviewWindow::ShowError(const QString& message, const QString& nextStep) {
  QMessageBox box(QMessageBox::Critical, GbkToQString(kApplicationTitle), message, QMessageBox::Ok,
                  this);
  // Stands below the message as a second text. When OperatorNextStep has no advice it is empty,
  // and the box shows the message alone.
  box.setInformativeText(nextStep);
  box.exec();
}

}  // namespace billprint
