// SPDX-License-Identifier: Apache-2.0
#include "launcher/launcher_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "common/billprint_error.h"
#include "common/error_message.h"
#include "common/gbk_codec.h"
#include "common/termination.h"
#include "job/error_text.h"
#include "job/exit_status.h"
#include "job/job_file.h"
#include "job/job_lines.h"
#include "job/job_run.h"
#include "launcher/printer_offsets.h"
#include "output/paint/gbk_qstring.h"
#include "output/pdf/font_chain.h"
#include "output/print/report_printer.h"
#include "output/windows/operator_text.h"
#include "output/windows/print_progress_window.h"
#include "output/windows/report_preview.h"
#include "statement/copy_name.h"

namespace billprint {

namespace {

constexpr std::string_view kCaption = "\xB5\xA5\xB7\xE2\xB4\xF2\xD3\xA1";  // 单封打印

}  // namespace

TfrmBillPrintVORN::TfrmBillPrintVORN(std::vector<std::string> args, Mode mode, QWidget* parent)
    : QWidget(parent), args_(std::move(args)), mode_(mode) {
  setWindowTitle(GbkToQString(kCaption));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);
  resize(kOuterWidth, kOuterHeight);  // the frame is taken off once it is known

  // The timer counts from the form's creation and fires once, never early
  // (a coarse timer may fire up to 5 % before its interval).
  tmrAutoPrint.setTimerType(Qt::PreciseTimer);
  tmrAutoPrint.setSingleShot(true);
  tmrAutoPrint.setInterval(kTimerIntervalMs);
  connect(&tmrAutoPrint, &QTimer::timeout, this, &TfrmBillPrintVORN::tmrAutoPrintTimer);
  tmrAutoPrint.start();
}

TfrmBillPrintVORN::~TfrmBillPrintVORN() = default;

void TfrmBillPrintVORN::tmrAutoPrintTimer() {
  JobRunPlatform platform;
  platform.disableTimer = [this] { tmrAutoPrint.stop(); };
  // A Qt program has no taskbar window apart from its forms: nothing to hide.
  platform.hideTaskbarWindow = [] {};
  platform.uncovered = [](std::string_view character) {
    return FontChain::Shared().UncoveredIn(character);
  };
  platform.print = [this](StatementReport& report) { PrintJob(report); };
  platform.preview = [this](StatementReport& report) { PreviewJob(report); };
  platform.closeLauncher = [this] { close(); };
  platform.jobFileRead = [this](const std::string& path, const JobFileIdentity& read) {
    jobFileRead_ = read;
    jobFilePath_ = path;
    // A signal after the print server has accepted the job still ends it as done.
    RememberJobFile(path.c_str(), read.device, read.inode);
  };
  platform.jobFileLeft = [this](const std::string& path) { NoteJobFileLeft(path); };
  platform.noLayout = [this](const std::string& reason) { NoteNoLayout(reason); };
  jobRunning_ = true;
  try {
    RunJob(args_, LauncherData{MemoContent, MemoText, FDelimiter, FQuote}, platform);
  } catch (const std::bad_alloc&) {
    ShowException(MessageId::OutOfMemory);
  } catch (const FileOpenError& error) {
    ShowException(error.Wording(), error.Reason());
  } catch (const std::exception& error) {
    // A record no table can take is named by its line, as billprint-check names it.
    ShowException(JobErrorMessage(error));
  } catch (...) {
    ShowException(MessageId::UnknownError);
  }
  jobRunning_ = false;
  // The launcher was closed during the run (by its last step, or by the
  // user): the program ends now that the run has returned, with what the run
  // came to.
  if (closed_) End();
}

void TfrmBillPrintVORN::PrintJob(StatementReport& report) {
  // The queue's offsets for this layout move the sheet (pre-printed forms
  // line up on the printer that prints them); its job options go with it.
  PrintProgressWindow progress(mode_ == Mode::Windows);
  const PrintResult result = PrintReport(report, &progress, SettingsForLayout(report.LayoutCode()));
  if (result.outcome != PrintResult::Outcome::Cancelled) return;
  // Nothing was sent; the job run still ends as designed (the job file is
  // deleted), and the exit status tells the caller.
  exitStatus_ = kExitCancelled;
  if (mode_ == Mode::NoWindows) {
    std::fprintf(stderr, "billprint: %s\n",
                 OperatorText(MessageId::PrintingCancelled).toUtf8().constData());
    std::fflush(stderr);
  }
}

void TfrmBillPrintVORN::PreviewJob(StatementReport& report) {
  if (mode_ == Mode::NoWindows) throw BillprintError(MessageId::PreviewWithoutDisplay);
  PreviewChoices choices;
  choices.copyName = StatementCopyName(report);
  choices.rememberView = true;
  PreviewReport(report, SettingsForLayout(report.LayoutCode()), choices);
}

void TfrmBillPrintVORN::NoteNoLayout(const std::string& reason) {
  // The designed ending stays (nothing printed or shown, no box, the job file
  // deleted, the launcher closed); the status and one line tell the caller
  // that no statement came of the job, with or without windows.
  exitStatus_ = kExitNoLayout;
  std::fprintf(stderr, "billprint: %s; nothing printed\n", reason.c_str());
  std::fflush(stderr);
}

void TfrmBillPrintVORN::End() {
  if (ended_) return;
  ended_ = true;
  emit Ended(exitStatus_);
}

void TfrmBillPrintVORN::ShowException(const Message& message, const Message& reason) {
  exitStatus_ = kExitFailed;
  if (mode_ == Mode::NoWindows) {
    // Nobody could close an error box: report the error and end the program,
    // leaving the job file where it is.
    std::fprintf(stderr, "billprint: %s\n", OperatorText(message).toUtf8().constData());
    std::fflush(stderr);
    End();
    return;
  }
  // The message with its reason; below it what to do, and that the job file
  // waits (until this window closes) for a second try.
  const QString text = OperatorBoxText(message, reason);
  QStringList more;
  if (const QString step = OperatorNextStep(message); !step.isEmpty()) more << step;
  if (jobFileRead_)
    more << OperatorJobFileKept(QFile::decodeName(QByteArray::fromStdString(jobFilePath_)));
  ShowFailure(text, more.join(QLatin1Char('\n')));
  QMessageBox box(QMessageBox::Critical, GbkToQString(kApplicationTitle), text, QMessageBox::Ok,
                  this);
  box.setInformativeText(more.join(QLatin1Char('\n')));
  box.exec();
}

void TfrmBillPrintVORN::ShowFailure(const QString& text, const QString& more) {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("launcherFailure"));
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(8, 8, 8, 8);
  rows->setSpacing(6);
  // The job's name: its file name, the whole path in the tooltip.
  const QString path = QFile::decodeName(
      QByteArray::fromStdString(jobFilePath_.empty() && !args_.empty() ? args_[0] : jobFilePath_));
  auto* job = new QLabel(QStringLiteral("作业：") + QFileInfo(path).fileName(), panel);
  job->setObjectName(QStringLiteral("launcherJobName"));
  job->setToolTip(path);
  QFont bold = job->font();
  bold.setBold(true);
  job->setFont(bold);
  auto* message = new QLabel(more.isEmpty() ? text : text + QLatin1Char('\n') + more, panel);
  message->setObjectName(QStringLiteral("launcherMessage"));
  message->setWordWrap(true);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* close = new QPushButton(QStringLiteral("关闭"), panel);
  close->setObjectName(QStringLiteral("launcherClose"));
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  rows->addWidget(job);
  rows->addWidget(message, 1);
  rows->addLayout(buttons);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->addWidget(panel);
  panel->show();
  close->setDefault(true);
  close->setFocus();
}

void TfrmBillPrintVORN::FormCloseQuery(bool& canClose) {
  // Argument 1 exactly as passed: after a job that loaded a trimmed path this
  // finds nothing, after a failed one it removes the job file. Only the file
  // that was read is ever removed: when the untrimmed path names another file
  // (or nothing was read) that file stays.
  if (!args_.empty() && jobFileRead_ &&
      DeleteJobFileIfSame(args_[0], *jobFileRead_) == JobFileDeletion::AnotherFile) {
    NoteJobFileLeft(args_[0]);
  }
  canClose = true;
}

void TfrmBillPrintVORN::NoteJobFileLeft(const std::string& path) {
  if (mode_ != Mode::NoWindows) return;
  // The path's bytes as given (they need not be GBK), in the worded line.
  const QByteArray line = OperatorWording(MessageId::JobFileNotDeleted).toUtf8();
  qsizetype at = line.indexOf("%1");
  if (at < 0) at = line.size();
  std::fprintf(stderr, "billprint: %s%s%s\n", line.left(at).constData(), path.c_str(),
               line.mid(at + 2).constData());
  std::fflush(stderr);
}

void TfrmBillPrintVORN::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  event->setAccepted(canClose);
  if (!canClose) return;
  closed_ = true;
  // Closing the launcher ends the application, also while the job run still
  // prints or shows a preview: their windows are closed (which cancels the
  // print), so the print or preview returns, the job run finishes and the
  // program ends with what it came to.
  if (jobRunning_) {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != this && window->isVisible()) window->close();
    return;
  }
  End();
}

void TfrmBillPrintVORN::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) {
    placed_ = true;
    PlaceOnScreen();
  }
}

// The designed size is the outer size, frame included; the form is centred on its screen.
void TfrmBillPrintVORN::PlaceOnScreen() {
  QMargins frame;
  if (QWindow* window = windowHandle()) frame = window->frameMargins();
  resize(kOuterWidth - frame.left() - frame.right(), kOuterHeight - frame.top() - frame.bottom());
  if (QScreen* display = screen()) {
    const QRect area = display->availableGeometry();
    move(area.x() + (area.width() - kOuterWidth) / 2,
         area.y() + (area.height() - kOuterHeight) / 2);
  }
}

}  // namespace billprint
