// SPDX-License-Identifier: Apache-2.0
#include "tests/output/private_cups.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/command_output.h"

namespace billprint::testing {
namespace {

using namespace std::chrono_literals;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // A failed open also leaves the stream in its failed state, so this one check covers both the
  // open and the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A PPD for A4 and Letter without margins whose filter passes PDF through:
// the file device then holds a byte copy of what the client sent.
const char kPassThroughPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFFILE.PPD"
*Manufacturer: "billprint tests"
*Product: "(PDF file)"
*ModelName: "PDF file"
*ShortNickName: "PDF file"
*NickName: "PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 gziptoany"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)ppd";

// Whether the process still runs (a zombie has ended).
bool Running(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name in parentheses may itself hold spaces or parentheses, so the last ')' marks
  // its end. The state letter follows one space later: in "1234 (cupsd) S 1" the ')' is at index
  // 11 and the S at 13.
  const auto close = stat.rfind(')');
  // Text without a ')', such as an empty one, counts as ended.
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

void IsolateClientSettings() {
  // Destinations chosen through the environment or a user's lpoptions would
  // override the server's default.
  unsetenv("LPDEST");
  unsetenv("PRINTER");
}

}  // namespace

PrivateCups::PrivateCups(bool makeDefault) {
  // Filters run as user lp: the folder and its parents must be traversable.
  std::string pattern = "/tmp/billprint-cups-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  socket_ = folder_ + "/cups.sock";
  // mkdtemp creates the folder with mode 0700, which would keep user lp out.
  chmod(folder_.c_str(), 0755);
  for (const char* sub : {"ppd", "spool", "spool/tmp", "cache", "state", "log", "out"}) {
    std::filesystem::create_directories(folder_ + "/" + sub);
  }
  // An explicit chmod sets these bits whatever the umask is.
  chmod((folder_ + "/out").c_str(), 0777);
  // Must come before cupsd starts, which reads both configuration files, and before lpadmin, which
  // reads the PPD.
  WriteConfiguration();

  // Without -f cupsd goes into the background, so the command can return before the socket exists.
  const CommandResult started =
      RunCommand("cupsd", {"-c", folder_ + "/cupsd.conf", "-s", folder_ + "/cups-files.conf"});
  if (started.status != 0) throw std::runtime_error("cupsd did not start: " + started.err);
  // Waits at most 200 * 10 ms = 2 s. A socket still missing then is not reported here but left to
  // the lpadmin call below.
  for (int i = 0; i < 200 && !FileExists(socket_); ++i) std::this_thread::sleep_for(10ms);

  // Set before lpadmin runs, so that the queue is created on this server and not on the system's.
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  IsolateClientSettings();
  // -E has to follow -p: there it enables the queue and lets it accept jobs, while before -p it
  // would ask for encryption.
  const CommandResult queue =
      RunCommand("lpadmin", {"-p", kQueue, "-E", "-v", "file://" + folder_ + "/out/printed.pdf",
                             "-P", folder_ + "/pdffile.ppd", "-o", "printer-is-shared=false"});
  if (queue.status != 0) throw std::runtime_error("lpadmin -p failed: " + queue.err);
  if (makeDefault) {
    const CommandResult def = RunCommand("lpadmin", {"-d", kQueue});
    if (def.status != 0) throw std::runtime_error("lpadmin -d failed: " + def.err);
  }
}

// socket_ is built from folder_, not from the moved-from argument; this works because folder_ is
// declared first in the class. With owned_ false the destructor leaves the server and its folder
// alone.
PrivateCups::PrivateCups(Shared shared)
    : folder_(std::move(shared.folder)), socket_(folder_ + "/cups.sock"), owned_(false) {
  if (!FileExists(socket_)) throw std::runtime_error("no CUPS server listens on " + socket_);
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  IsolateClientSettings();
}

PrivateCups::~PrivateCups() {
  if (!owned_) return;
  const std::string pidText = ReadFile(folder_ + "/state/cupsd.pid");
  if (!pidText.empty()) {
    const pid_t pid = static_cast<pid_t>(std::atol(pidText.c_str()));
    // atol yields 0 for text that is not a number, and kill with 0 or a negative pid would signal
    // whole process groups, hence the check for a positive pid.
    if (pid > 0 && kill(pid, SIGTERM) == 0) {
      // cupsd still writes its state while it shuts down: wait for its end.
      for (int i = 0; i < 500 && Running(pid); ++i) std::this_thread::sleep_for(10ms);
    }
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void PrivateCups::WriteConfiguration() const {
  const std::string& d = folder_;
  WriteText(d + "/cups-files.conf",
            "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d +
                "/spool/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nErrorLog " + d +
                "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                "/log/page_log\nPrintcap " + d +
                "/printcap\nFileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n"
                "LogFileGroup root\n");
  // PreserveJobHistory keeps ended jobs listed, which SettledJobCount relies on when it counts
  // completed ones.
  WriteText(d + "/cupsd.conf",
            "Listen " + socket_ +
                "\nLogLevel info\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                "DefaultAuthType None\nPreserveJobHistory Yes\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n"
                "DefaultPolicy default\n");
  WriteText(d + "/pdffile.ppd", kPassThroughPpd);
}

std::vector<std::string> PrivateCups::JobNames() const {
  // One line per ended job in CUPS's page log format:
  // printer user job-id [date time zone] total pages billing host NAME media sides
  std::vector<std::string> names;
  std::istringstream lines(ReadFile(folder_ + "/log/page_log"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // Nine fields precede the name and two follow it, so a line with a one-word name has 12.
    if (fields.size() < 12 || fields[5] != "total") continue;
    std::string name;
    // Puts a name of several words together again: "June bill" makes 13 fields, of which 9 and 10
    // are joined. Runs of spaces come back as one.
    for (std::size_t i = 9; i + 2 < fields.size(); ++i)
      name += (name.empty() ? "" : " ") + fields[i];
    names.push_back(name);
  }
  return names;
}

std::size_t PrivateCups::SettledJobCount() const {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  for (;;) {
    const std::string completed = RunCommand("lpstat", {"-W", "completed", "-o", kQueue}).out;
    // lpstat prints one line per job, so the newlines count the ended jobs.
    const auto ended =
        static_cast<std::size_t>(std::count(completed.begin(), completed.end(), '\n'));
    const std::size_t logged = JobNames().size();
    // With 3 jobs ended and 2 logged it keeps polling. More logged than ended is accepted, since a
    // job may finish between the lpstat call and the reading of the log. Past the deadline the
    // count so far is returned without an error.
    if ((RunCommand("lpstat", {"-o", kQueue}).out.empty() && logged >= ended) ||
        std::chrono::steady_clock::now() > deadline) {
      return logged;
    }
    std::this_thread::sleep_for(20ms);
  }
}

std::string PrivateCups::JobListing() const {
  return RunCommand("lpstat", {"-W", "all", "-o", kQueue}).out +
         ReadFile(folder_ + "/log/page_log");
}

// count is the total in the page log, not the number of new jobs: after SettledJobCount returned
// 3, a test that prints one more waits for 4.
bool PrivateCups::WaitForCompletedJobs(int count) const {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    // Logged and no longer in the queue (the file device then holds the PDF).
    if (JobNames().size() >= static_cast<std::size_t>(count) &&
        RunCommand("lpstat", {"-o", kQueue}).out.empty()) {
      return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

void UseNoCupsServer() {
  setenv("CUPS_SERVER", "/nonexistent/billprint-tests/cups.sock", 1);
  IsolateClientSettings();
}

}  // namespace billprint::testing
