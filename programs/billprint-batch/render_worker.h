#pragma once
// A worker process of billprint-batch: renders the jobs the run sends it, one
// at a time, exactly as billprint-render --pdf does, and answers with each
// job's outcome.
#include <string>

namespace billprint {

struct WorkerSettings {
  char delimiter = ',';
  char quote = '"';
  std::string printDate;  // "yyyymmdd"
  bool check = false;
};

struct RenderRequest {
  std::string jobPath;
  std::string pdfPath;
  // The mkstemp template of the name the PDF is written under where the file
  // system cannot write it without a name (PartPathFor).
  std::string partPath;
};

struct RenderOutcome {
  std::string status;  // "printed", "failed" or "no-layout"
  int pages = 0;
  std::string message;  // UTF-8
};

class PageFonts;

// Draws with fonts, which a worker keeps for all its jobs. Needs a
// QGuiApplication. Never throws.
RenderOutcome RenderToPdf(const RenderRequest& request, const WorkerSettings& settings,
                          PageFonts& fonts);

// The worker's whole life after fork: reads requests from requestFd, writes
// outcomes to outcomeFd, ends the process when the run closes requestFd or
// sends SIGTERM (a job being rendered is dropped with its part file).
[[noreturn]] void RunWorker(int requestFd, int outcomeFd, const WorkerSettings& settings);

}  // namespace billprint
