// SPDX-License-Identifier: Apache-2.0
// Opens a job's statement in the launcher's preview window (Qt's offscreen
// platform unless QT_QPA_PLATFORM says otherwise; windows asked for, as on a
// desktop) and reports how long the first page took to appear, how long
// turning to a far page and zooming took, and the peak memory.
//   preview_first_page JOBFILE [PAGE]     (the job file is copied, never deleted)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/launcher_form.h"
#include "output/windows/page_view.h"
#include "output/windows/preview_window.h"

namespace {

// CPU time of the process so far (user and system), in milliseconds: wall
// time on a busy machine says little.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

billprint::PreviewWindow* OpenPreview() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<billprint::PreviewWindow*>(widget);
        window != nullptr && window->isVisible())
      return window;
  }
  return nullptr;
}

// Milliseconds that painting the view's visible part takes.
double PaintMs(billprint::PageView& view) {
  QElapsedTimer clock;
  clock.start();
  view.viewport()->grab();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Notes when the launcher's timer fires: the job run begins.
class JobStart : public QObject {
 public:
  explicit JobStart(const QElapsedTimer& clock) : clock_(clock) {}
  qint64 at = -1;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer && at < 0) at = clock_.elapsed();
    return false;
  }

 private:
  const QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_first_page JOBFILE [PAGE]\n");
    return 2;
  }
  const int farPage = argc > 2 ? std::atoi(argv[2]) : 400;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The job run deletes its job file: it gets a copy.
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() /
      ("preview-bench-" + std::to_string(QCoreApplication::applicationPid()) + ".job");
  std::filesystem::copy_file(argv[1], copy, std::filesystem::copy_options::overwrite_existing);

  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  const double startedMiB = PeakMiB();
  billprint::TfrmBillPrintVORN form({copy.string()}, billprint::TfrmBillPrintVORN::Mode::Windows);
  QObject::connect(&form, &billprint::TfrmBillPrintVORN::Ended, &application,
                   [](int status) { QCoreApplication::exit(status); });
  JobStart jobStart(sinceStart);
  form.tmrAutoPrint.installEventFilter(&jobStart);

  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    billprint::PreviewWindow* window = OpenPreview();
    if (window == nullptr) return;
    watcher.stop();
    billprint::PageView& view = window->View();
    view.viewport()->grab();  // the first page painted
    const qint64 firstPage = sinceStart.elapsed();
    std::printf("pages                      %d\n", window->PageCount());
    std::printf("first page shown           %lld ms after start, %lld ms after the job run began\n",
                static_cast<long long>(firstPage), static_cast<long long>(firstPage - jobStart.at));
    std::printf("cpu time to first page     %.0f ms\n", CpuMs());
    std::printf("memory at start            %.1f MiB\n", startedMiB);
    std::printf("peak memory, first page    %.1f MiB\n", PeakMiB());
    view.SetCurrentPage(farPage);
    std::printf("page %d painted           %.1f ms\n", view.CurrentPage(), PaintMs(view));
    view.SetCurrentPage(window->PageCount());
    std::printf("last page painted          %.1f ms\n", PaintMs(view));
    view.SetZoom(4.0);
    std::printf("zoom 400%% painted          %.1f ms\n", PaintMs(view));
    view.SetZoomMode(billprint::PageView::ZoomMode::FitPage);
    std::printf("fit page painted           %.1f ms\n", PaintMs(view));
    std::printf("peak memory, all of it     %.1f MiB\n", PeakMiB());
    window->close();
  });
  watcher.start(1);
  form.show();
  const int status = QApplication::exec();
  std::filesystem::remove(copy);
  return status;
}
