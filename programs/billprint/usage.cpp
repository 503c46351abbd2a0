// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint/usage.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "billprint_version.h"
#include "job/exit_status.h"
#include "job/program_options.h"

namespace billprint {

// Settles the command lines that end billprint before a window opens or a job is read, and leaves
// the rest to main. AnswerInfoOption runs first, before the QApplication is made: a value it
// returns becomes the exit status, and nullopt lets main go on to ask IsAlignmentPageRequest and
// then start the job. Text the user asked for goes to standard output with kExitDone, a usage
// error to standard error with kExitUsage.
const char kBillprintUsage[] =
    "usage: billprint JOBFILE [DELIMITER-ARG [QUOTE-ARG]]\n"
    "       billprint --alignment-page\n"
    "       billprint -h | --help | -V | --version\n"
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
    "  -h, --help     show this text\n"
    "  -V, --version  show the version and the licence\n"
    "Where nobody can see a window (no DISPLAY or WAYLAND_DISPLAY that opens,\n"
    "or QT_QPA_PLATFORM offscreen or minimal) nothing is shown: an error is one\n"
    "line \"billprint: MESSAGE\" on standard error.\n"
    "Exit status: 0 printed or previewed; 1 the job failed (the job file stays\n"
    "until the launcher is closed); 2 bad usage (no job file, an unknown option,\n"
    "--alignment-page with further arguments); 3 line 0 names no layout\n"
    "(nothing printed, the job file deleted); 4 the print was cancelled (nothing\n"
    "was sent; the job file is deleted); 128+n ended by signal n (129 SIGHUP,\n"
    "130 SIGINT, 143 SIGTERM; the job file stays), or 0 when the print server\n"
    "already had the job.\n";

namespace {

// A first argument that looks like an option of billprint's own but is none
// and names no file: a mistyped option rather than a job (a calling
// application names its job files by their paths).
bool IsUnknownOption(const std::string& arg) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. An
  // argument with a single dash, such as -x, does not count as an unknown option and goes on as a
  // job file name.
  if (arg.rfind("--", 0) != 0) return false;
  if (arg == "--help" || arg == "--version" || arg == "--alignment-page") return false;
  // With an error code the lookup does not throw. A name that cannot be examined counts as
  // missing, and so as an unknown option.
  std::error_code error;
  return !std::filesystem::exists(std::filesystem::path(arg), error);
}

}  // namespace

bool IsAlignmentPageRequest(const std::vector<std::string>& args) {
  return args.size() == 1 && args[0] == "--alignment-page";
}

std::optional<int> AnswerInfoOption(const std::vector<std::string>& args) {
  // This comes first because the checks below read args[0].
  if (args.empty()) {
    // No job file to open: one line that says how to call the program, as
    // every program's usage error does, and no window.
    std::fputs(
        UsageLine("billprint", "no job file given (billprint JOBFILE [DELIMITER-ARG [QUOTE-ARG]])")
            .c_str(),
        stderr);
    return kExitUsage;
  }
  if (args[0] == "--alignment-page" && args.size() > 1) {
    std::fputs(UsageLine("billprint", "--alignment-page takes no further arguments").c_str(),
               stderr);
    return kExitUsage;
  }
  if (IsUnknownOption(args[0])) {
    std::fputs(UsageLine("billprint", "unknown option " + args[0]).c_str(), stderr);
    return kExitUsage;
  }
  // Further arguments after --help or --version are ignored, unlike those after --alignment-page.
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(kBillprintUsage, stdout);
    return kExitDone;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    std::printf("billprint %s\n%s\n", BILLPRINT_VERSION, kLicenceLine);
    return kExitDone;
  }
  // A lone --alignment-page ends here too, so nullopt alone does not mean that there is a job.
  return std::nullopt;
}

}  // namespace billprint
