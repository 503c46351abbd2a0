// SPDX-License-Identifier: Apache-2.0
#pragma once
// The launcher form: the program's one window of its own. It owns the job
// lines (MemoContent) and the wrapping surface (MemoText) for the whole run,
// and its one-shot timer runs the job once, 100 ms after the form is created.
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/job_file.h"
#include "job/job_lines.h"
#include "statement/wrapping_surface.h"

class QCloseEvent;
class QShowEvent;

namespace billprint {

class StatementReport;

class TfrmBillPrintVORN : public QWidget {
  Q_OBJECT

 public:
  // Windows: the form is shown and an error shows the error box. NoWindows (no
  // display): nothing is shown, printing has no progress window, and an error
  // goes to standard error and ends the program at once, keeping the job file.
  enum class Mode { Windows, NoWindows };

  static constexpr int kOuterWidth = 384;
  static constexpr int kOuterHeight = 211;
  static constexpr int kTimerIntervalMs = 100;

  // args are the arguments after the program's name.
  explicit TfrmBillPrintVORN(std::vector<std::string> args, Mode mode = Mode::Windows,
                             QWidget* parent = nullptr);
  ~TfrmBillPrintVORN() override;

  JobLines MemoContent;      // the job-line store, never shown
  WrappingSurface MemoText;  // the wrapping surface, never shown
  QTimer tmrAutoPrint;
  std::string FDelimiter = ",";
  std::string FQuote = "\"";

  // The job run: the timer's handler.
  void tmrAutoPrintTimer();

  // kExitDone after a printed statement or a closed preview; kExitNoLayout
  // after a layout kind that names no layout; kExitFailed once a job has
  // failed; kExitCancelled after a print the user cancelled.
  int ExitStatus() const { return exitStatus_; }

 signals:
  // The launcher has closed (once the job run has returned), or (without
  // windows) a job has failed: the program ends with exitStatus. Emitted once.
  void Ended(int exitStatus);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCloseQuery(bool& canClose);
  // Without windows, says on standard error that path was left alone.
  void NoteJobFileLeft(const std::string& path);
  // Line 0 named no layout: status 3 and reason on standard error.
  void NoteNoLayout(const std::string& reason);
  void PrintJob(StatementReport& report);
  void PreviewJob(StatementReport& report);
  // What the application does with an error that ends the job run;
  // reason is the system's reason when the message leaves it out.
  void ShowException(const Message& message, const Message& reason = Message());
  // After a failure the launcher is no empty window: it shows which job
  // failed, why, what is next, and a button that closes it.
  void ShowFailure(const QString& text, const QString& more);
  void PlaceOnScreen();
  void End();

  std::vector<std::string> args_;
  Mode mode_;
  int exitStatus_ = 0;
  bool placed_ = false;
  bool jobRunning_ = false;
  bool closed_ = false;
  bool ended_ = false;
  std::optional<JobFileIdentity> jobFileRead_;  // the job file the job run read
  std::string jobFilePath_;                     // its path as the job run read it
};

}  // namespace billprint
