// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the fault tests share: a scratch folder of their own, the private CUPS
// server they start and stop themselves, and the environment that runs the
// real programs headless against that server.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace billprint::hostile {

// A fresh folder under /tmp that user lp and user nobody may enter (the print
// server's filters and the runs without root rights need it); removed by the
// destructor.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& what);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A CUPS server in a folder of its own (scripts/private-cups.sh) with the
// default queue "pdffile", which writes what it prints to out/printed.pdf.
class FaultPrintServer {
 public:
  explicit FaultPrintServer(std::string folder);
  ~FaultPrintServer();  // stops the server if it still runs
  FaultPrintServer(const FaultPrintServer&) = delete;
  FaultPrintServer& operator=(const FaultPrintServer&) = delete;

  bool Start();
  void Stop();
  // The queue refuses every new job (it stays the default destination).
  bool RejectJobs();
  std::string Socket() const { return folder_ + "/cups.sock"; }
  std::string PrintedPdf() const { return folder_ + "/out/printed.pdf"; }
  // Requests the server has answered since it started (lines of its access log).
  int RequestCount() const;
  // Jobs the server has completed.
  int CompletedJobs() const;
  // Jobs the server still holds to print (pending, held or processing).
  int UnfinishedJobs() const;
  // Waits up to a minute for the server to have completed count jobs (the
  // queue writes its PDF after it has accepted the job).
  bool WaitForCompletedJobs(int count) const;
  // Removes the queue: the server then has no default destination.
  bool RemoveQueue();

 private:
  std::string Run(const std::string& commandLine) const;
  std::string folder_;
  bool running_ = false;
};

using billprint::testing::HeadlessEnvironment;

// A tmpfs of a given size mounted on a fresh folder, seen only by this test
// process and the programs it starts (a mount namespace of its own; needs
// root). Mounted() is false where that is not allowed.
class SmallDisk {
 public:
  SmallDisk(std::string folder, long long bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return folder_; }
  std::string operator/(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Lines that are entries of folder (names), sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// A fund transaction statement with the given number of transaction records.
std::string StatementJob(int trades, const std::string& outputMode = "0");

}  // namespace billprint::hostile
