// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint/usage.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "billprint_version.h"
#include "job/exit_status.h"
#include "job/program_options.h"

namespace billprint {

const char kBillprintUsage[] =
    "usage: billprint JOBFILE [DELIMITER-ARG [QUOTE-ARG]]\n"
    "       billprint --alignment-page\n"
    "       billprint --help | --version\n"
    "Prints the account statement of a print job file on the system's default\n"
    "printer, or shows it in a preview window when the file's line 1 is \"1\",\n"
    "then deletes the job file.\n"
    "  JOBFILE        the print job file (blanks at both ends are removed)\n"
    "  DELIMITER-ARG  its 16th byte is the field delimiter (default ,)\n"
    "  QUOTE-ARG      its 15th byte is the field quote; @, a blank or none:\n"
    "                 the double quote\n"
    "  --alignment-page  print the pre-printed form's alignment page on the\n"
    "                 printer a job would use, moved by its offsets\n"
    "                 (printers.conf, see billprint-printers.conf(5))\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "Where nobody can see a window (no DISPLAY or WAYLAND_DISPLAY that opens,\n"
    "or QT_QPA_PLATFORM offscreen or minimal) nothing is shown: an error is one\n"
    "line \"billprint: MESSAGE\" on standard error.\n"
    "Exit status: 0 printed, previewed, or line 0 names no layout; 1 the job\n"
    "failed (the job file stays until the launcher is closed); 2 bad usage (an\n"
    "unknown option, --alignment-page with further arguments); 4 the print was cancelled (nothing "
    "was sent; the job\n"
    "file is deleted); 128+n ended by signal n (129 SIGHUP, 130 SIGINT, 143\n"
    "SIGTERM; the job file stays), or 0 when the print server already had the job.\n";

namespace {

// A first argument that looks like an option of billprint's own but is none
// and names no file: a mistyped option rather than a job (a calling
// application names its job files by their paths).
bool IsUnknownOption(const std::string& arg) {
  if (arg.rfind("--", 0) != 0) return false;
  if (arg == "--help" || arg == "--version" || arg == "--alignment-page") return false;
  std::error_code error;
  return !std::filesystem::exists(std::filesystem::path(arg), error);
}

}  // namespace

bool IsAlignmentPageRequest(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0] == "--alignment-page";
}

std::optional<int> AnswerInfoOption(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "--alignment-page" && args.size() > 1) {
    std::fputs(UsageLine("billprint", "--alignment-page takes no further arguments").c_str(),
               stderr);
    return kExitUsage;
  }
  if (IsUnknownOption(args[0])) {
    std::fputs(UsageLine("billprint", "unknown option " + args[0]).c_str(), stderr);
    return kExitUsage;
  }
  if (args[0] == "--help") {
    std::fputs(kBillprintUsage, stdout);
    return kExitDone;
  }
  if (args[0] == "--version") {
    std::printf("billprint %s\n", BILLPRINT_VERSION);
    return kExitDone;
  }
  return std::nullopt;
}

}  // namespace billprint
