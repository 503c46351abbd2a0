// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tests' private CUPS server (started by the private_cups test fixture):
// its socket, its job list, its page log and the PDF its file queue received.
#include <string>
#include <vector>

namespace billprint::e2e {

class PrintServer {
 public:
  explicit PrintServer(std::string dir);

  const std::string& Dir() const { return dir_; }
  std::string Socket() const { return dir_ + "/cups.sock"; }
  std::string PrintedPdf() const { return dir_ + "/out/printed.pdf"; }
  bool IsRunning() const;

  // Every job the server knows, completed ones included.
  int JobCount() const;
  // Waits until no job is pending or printing; false if that takes too long.
  bool WaitUntilIdle() const;
  // The page log's lines: one per finished job ("... total N ... <job name> A4 ...").
  std::vector<std::string> PageLog() const;

 private:
  std::string Lpstat(const std::string& options) const;
  std::string dir_;
};

}  // namespace billprint::e2e
