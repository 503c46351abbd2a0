// SPDX-License-Identifier: Apache-2.0
#pragma once
// A CUPS server of the tests' own: a cupsd listening on a socket in a folder
// of its own, with one queue "pdffile" whose file device keeps a byte copy of
// the PDF each job sends. Every CUPS client of this process (Qt included) is
// pointed at it through CUPS_SERVER; the system's printers and CUPS setup are
// never touched. Under CTest the printing tests share the project's server
// (fixture private_cups, folder in BILLPRINT_CUPS_DIR); run alone, a test
// binary starts one of its own.
#include <string>
#include <vector>

namespace billprint::testing {

class PrivateCups {
 public:
  // Starts the server and its queue; makeDefault makes the queue the
  // server's default destination. Throws std::runtime_error on failure.
  explicit PrivateCups(bool makeDefault = true);
  // The running server in folder (started by someone else, left running).
  struct Shared {
    std::string folder;
  };
  explicit PrivateCups(Shared shared);
  ~PrivateCups();  // stops a server it started and removes its folder
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::string& Socket() const { return socket_; }
  static constexpr const char* kQueue = "pdffile";

  // Names (UTF-8) of every job that has ended, oldest first.
  std::vector<std::string> JobNames() const;
  // The number of ended jobs once every job sent so far has ended and been
  // logged (so a test can count the jobs it adds).
  std::size_t SettledJobCount() const;
  // The server's own listing of the jobs (for failure messages).
  std::string JobListing() const;
  // Waits (up to 20 s) until count jobs have ended; false on timeout.
  bool WaitForCompletedJobs(int count) const;
  // The PDF the last job printed.
  std::string PrintedPdf() const { return folder_ + "/out/printed.pdf"; }

 private:
  void WriteConfiguration() const;

  std::string folder_;
  std::string socket_;
  bool owned_ = true;
};

// Points this process's CUPS clients at a socket where no server listens:
// no printer at all.
void UseNoCupsServer();

}  // namespace billprint::testing
