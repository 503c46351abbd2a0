// SPDX-License-Identifier: Apache-2.0
#include "tests/hostile/fault_env.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "tests/hostile/job_texts.h"

namespace billprint::hostile {

namespace fs = std::filesystem;

// mkdtemp replaces the X characters in place, so pattern holds the real name afterwards. It
// creates the folder for its owner alone; the chmod then opens it to other users whatever the
// umask is.
ScratchFolder::ScratchFolder(const std::string& what) {
  std::string pattern = "/tmp/billprint-" + what + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // Read-only folders made by a test are opened up again first.
  for (const auto& entry : fs::recursive_directory_iterator(path_, error)) {
    // The iterator yields a folder before it descends into it, so rights added here already apply
    // when its entries are read.
    if (entry.is_directory(error))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

FaultPrintServer::FaultPrintServer(std::string folder) : folder_(std::move(folder)) {}

FaultPrintServer::~FaultPrintServer() { Stop(); }

// Runs the line through the shell and returns its output as text. The exit status is dropped, so
// callers judge success by the output or by a later query.
std::string FaultPrintServer::Run(const std::string& commandLine) const {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((commandLine + " 2>&1").c_str(), "r"),
                                             ::pclose);
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr) {
    output += buffer.data();
  }
  return output;
}

bool FaultPrintServer::Start() {
  const std::string script = std::string(BILLPRINT_SOURCE_DIR) + "/scripts/private-cups.sh";
  // With the 2>&1 that Run appends, both streams go to /dev/null. A server left running with the
  // pipe open would keep Run waiting for end of file.
  Run("'" + script + "' start '" + folder_ + "' >/dev/null");
  // The socket's existence decides whether the start worked, not the script's status.
  running_ = fs::exists(Socket());
  return running_;
}

void FaultPrintServer::Stop() {
  // Makes a second call harmless, such as the destructor's after a test has stopped the server
  // itself.
  if (!running_) return;
  const std::string script = std::string(BILLPRINT_SOURCE_DIR) + "/scripts/private-cups.sh";
  Run("'" + script + "' stop '" + folder_ + "'");
  running_ = false;
}

bool FaultPrintServer::RejectJobs() {
  // The second command is a fallback for a PATH without /usr/sbin. Whether either worked is read
  // back from lpstat below.
  Run("CUPS_SERVER='" + Socket() + "' cupsreject -r 'out of paper' pdffile || CUPS_SERVER='" +
      Socket() + "' /usr/sbin/cupsreject -r 'out of paper' pdffile");
  return Run("CUPS_SERVER='" + Socket() + "' lpstat -a pdffile").find("not accepting") !=
         std::string::npos;
}

int FaultPrintServer::RequestCount() const {
  std::ifstream log(folder_ + "/log/access_log");
  int count = 0;
  for (std::string line; std::getline(log, line);) ++count;
  return count;
}

int FaultPrintServer::CompletedJobs() const {
  const std::string listing = Run("CUPS_SERVER='" + Socket() + "' lpstat -W completed -o");
  int count = 0;
  // lpstat prints one line per job, so newlines are counted; an empty listing gives 0.
  for (const char byte : listing) count += byte == '\n' ? 1 : 0;
  return count;
}

int FaultPrintServer::UnfinishedJobs() const {
  const std::string listing = Run("CUPS_SERVER='" + Socket() + "' lpstat -W not-completed -o");
  int count = 0;
  for (const char byte : listing) count += byte == '\n' ? 1 : 0;
  return count;
}

bool FaultPrintServer::WaitForCompletedJobs(int count) const {
  // 600 rounds with a pause of 100 ms make 60 s, plus the time the lpstat calls take.
  for (int i = 0; i < 600; ++i) {
    if (CompletedJobs() >= count) return true;
    ::usleep(100000);
  }
  return false;
}

bool FaultPrintServer::RemoveQueue() {
  Run("CUPS_SERVER='" + Socket() + "' lpadmin -x pdffile || CUPS_SERVER='" + Socket() +
      "' /usr/sbin/lpadmin -x pdffile");
  return Run("CUPS_SERVER='" + Socket() + "' lpstat -d").find("pdffile") == std::string::npos;
}

namespace {

// The test process's own mount namespace, entered once; false where the
// system does not allow it (no root, a container without the right).
bool PrivateMounts() {
  // The static runs the attempt once and keeps its result, so a refusal is remembered too and
  // later disks share the one namespace.
  static const bool entered = [] {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
    // Mounts made from here on stay in this namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return entered;
}

}  // namespace

SmallDisk::SmallDisk(std::string folder, long long bytes) : folder_(std::move(folder)) {
  fs::create_directories(folder_);
  // The folder exists by now but stays an ordinary one without a size limit, which is why callers
  // check Mounted() first.
  if (!PrivateMounts()) return;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH takes the mount out of the tree even while a file on it is still open, so that the
  // folder beneath can be removed afterwards.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened yields an empty list, just as an empty folder does.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string StatementJob(int trades, const std::string& outputMode) {
  // Four lines come first: "1", the output mode and two empty ones. One '2' record follows the
  // header, then one '3' record per trade, so 5 trades make six table records.
  std::string job = "1\r\n" + outputMode + "\r\n\r\n\r\n" + HeaderRecord() + TableRecord('2', 20);
  for (int i = 0; i < trades; ++i) job += TableRecord('3', 30);
  return job;
}

}  // namespace billprint::hostile
