// SPDX-License-Identifier: Apache-2.0
#include "render/render_options.h"

#include <charconv>
#include <string_view>

#include "output/files/png_resolutions.h"

namespace billprint {

// Turns the command line of billprint-render into a RenderOptions, or throws UsageError.
// ParseRenderOptions lets ScanArguments hand over one argument at a time, offers each to
// TakePdfFormOption first and then to its own branches, where small helpers check the values. Only
// when all arguments are in does it test how they fit together. No file is opened or written here,
// and clashes between paths are left to OutputPathConflict, which works on the finished options.
const char kRenderUsage[] =
    "usage: billprint-render [--delimiter C] [--quote C] [--date YYYYMMDD]\n"
    "                        [--pdf FILE [--untagged]\n"
    "                         [--pdfa | --password-field N | --passwords FILE]\n"
    "                         [--owner-password-file FILE]\n"
    "                         [--sign-key FILE [--sign-key-password-file FILE]\n"
    "                          [--timestamp-url URL [--timestamp-timeout S]]]\n"
    "                         [--seal-image FILE.png [--seal-at X,Y,WIDTH]\n"
    "                          [--seal-pages first|all]]]\n"
    "                        [--png PREFIX] [--dpi N] [--json FILE|-] JOBFILE\n"
    "       billprint-render --alignment-page [--pdf FILE] [--png PREFIX] [--dpi N]\n"
    "                        [--json FILE|-]\n"
    "       billprint-render -h | --help | -V | --version\n"
    "Lays out the statement of a print job file (never deleting it) and writes\n"
    "its pages; at least one of --pdf, --png and --json is needed.\n"
    "  --delimiter C   the field delimiter, one byte (default ,)\n"
    "  --quote C       the field quote, one byte (default \")\n"
    "  --date YYYYMMDD the print date shown on the statement (default today)\n"
    "  --pdf FILE      write every page to one PDF file\n" BILLPRINT_PDF_FORM_USAGE
    "  --png PREFIX    write PREFIX-1.png, PREFIX-2.png, ...\n"
    "  --dpi N         PNG resolution, 10..600 (default 96)\n"
    "  --json FILE|-   write the layout of every page as JSON (-: standard output)\n"
    "  --alignment-page  write the pre-printed form's alignment page (no job\n"
    "                  file), as billprint --alignment-page prints it but never\n"
    "                  moved by a printer's offsets\n"
    "  -h, --help      show this text\n"
    "  -V, --version   show the version and the licence\n"
    "Options may also be written --name=value; -- ends the options.\n"
    "Exit status: 0 done, 1 the job failed, 2 bad usage (also an output that would\n"
    "overwrite the job file), 3 line 0 names no layout (nothing written).\n";

namespace {
// By this rule 2024 and 2000 are leap years, while 1900 and 2023 are not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
}  // namespace

// Checks the form first and the calendar second, then returns the text unchanged. 20240229 passes
// because February gets 28 + 1 days in a leap year; 20230229 is refused, since its day 29 exceeds
// 28.
std::string PrintDateOption(const std::string& value) {
  bool digits = value.size() == 8;
  for (const char c : value) digits = digits && c >= '0' && c <= '9';
  // This has to come before the conversions below: std::stoi would throw its own exception for
  // text without digits, and would accept signs and blanks.
  if (!digits) throw UsageError("--date takes a date yyyymmdd, not \"" + value + "\"");
  const int year = std::stoi(value.substr(0, 4));
  const int month = std::stoi(value.substr(4, 2));
  const int day = std::stoi(value.substr(6, 2));
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 gets 0 days, so no day can fit it and the table is never read out of
  // range.
  const int daysInMonth =
      month >= 1 && month <= 12 ? kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0) : 0;
  // The year test refuses 0000, which the digit check lets through.
  if (year < 1 || day < 1 || day > daysInMonth) {
    throw UsageError("--date " + value + " is not a calendar date");
  }
  return value;
}

namespace {

int Dpi(const std::string& value) {
  int dpi = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, dpi);
  // The whole text must be one number: 96dpi stops at the d and is refused. Both limits are
  // themselves allowed.
  if (value.empty() || result.ec != std::errc() || result.ptr != end || dpi < kMinPngDpi ||
      dpi > kMaxPngDpi) {
    throw UsageError("--dpi takes a whole number from " + std::to_string(kMinPngDpi) + " to " +
                     std::to_string(kMaxPngDpi) + ", not \"" + value + "\"");
  }
  return dpi;
}

// Refuses only an empty name. Whether the file exists or can be written is not looked at, and a
// dash passes as it is.
std::string FileName(std::string_view option, const std::string& value) {
  if (value.empty()) throw UsageError(std::string(option) + " takes a file name");
  return value;
}

}  // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  RenderOptions options;
  std::vector<std::string> positional;
  bool dpiGiven = false;
  // The first list holds the options without a value, the second those with one. A new option
  // needs an entry here as well as a branch below or in TakePdfFormOption, because the last branch
  // does not check the name.
  ScanArguments(
      args, {"--help", "--version", "--alignment-page", "--pdfa", "--untagged"},
      {"--delimiter", "--quote", "--date", "--pdf", "--png", "--dpi", "--json", "--password-field",
       "--passwords", "--owner-password-file", "--sign-key", "--sign-key-password-file",
       "--seal-image", "--seal-at", "--seal-pages", "--timestamp-url", "--timestamp-timeout"},
      [&](const CommandArgument& argument) {
        const std::string& name = argument.name;
        const std::string& value = argument.value;
        if (TakePdfFormOption(argument, options.pdfForm)) {
          // the PDF's form
        } else if (argument.positional) {
          // Only collected for now: whether a job file is allowed depends on --alignment-page,
          // which may still follow.
          positional.push_back(value);
        } else if (name == "--help") {
          options.help = true;
        } else if (name == "--version") {
          options.version = true;
        } else if (name == "--alignment-page") {
          options.alignmentPage = true;
        } else if (name == "--delimiter" || name == "--quote") {
          (name == "--delimiter" ? options.delimiter : options.quote) = OneByteOption(name, value);
        } else if (name == "--date") {
          options.printDate = PrintDateOption(value);
        } else if (name == "--pdf") {
          options.pdfPath = FileName(name, value);
        } else if (name == "--png") {
          options.pngPrefix = FileName(name, value);
        } else if (name == "--dpi") {
          options.pngDpi = Dpi(value);
          // Remembered separately because pngDpi holds a usable value even when the option is
          // absent.
          dpiGiven = true;
        } else {
          // Every other listed name has been handled by now, so what is left is --json.
          options.jsonPath = FileName(name, value);
        }
      });
  // Leaves before the checks of the whole, so --help works without a job file or an output. A bad
  // value among the arguments has already thrown during the scan.
  if (options.help || options.version) return options;
  if (options.alignmentPage && !positional.empty()) {
    throw UsageError("--alignment-page takes no job file: " + positional.front());
  }
  if (positional.empty() && !options.alignmentPage) throw UsageError("no job file given");
  // Names the second one, the first that is too many.
  if (positional.size() > 1) throw UsageError("more than one job file given: " + positional[1]);
  if (dpiGiven && !options.pngPrefix) throw UsageError("--dpi applies only with --png");
  if (!options.pdfPath && !options.pngPrefix && !options.jsonPath) {
    throw UsageError("nothing to write: give --pdf FILE, --png PREFIX or --json FILE|-");
  }
  // The form has to be consistent in itself before the checks below, which rely on this and test
  // only the leading option of each group.
  CheckPdfFormOptions(options.pdfForm);
  const bool encrypts = options.pdfForm.Encrypts();
  // If several of these were given, the message names just one: encryption before --pdfa, and
  // --pdfa before --untagged.
  if ((encrypts || options.pdfForm.pdfa || options.pdfForm.untagged) && !options.pdfPath) {
    throw UsageError(std::string(encrypts               ? "--password-field and --passwords"
                                 : options.pdfForm.pdfa ? "--pdfa"
                                                        : "--untagged") +
                     " apply only with --pdf");
  }
  // The key's password file, the time stamp and the seal's placing need no test here, since
  // CheckPdfFormOptions has already refused them without a key or an image.
  if ((!options.pdfForm.signKeyPath.empty() || !options.pdfForm.sealImagePath.empty()) &&
      !options.pdfPath) {
    throw UsageError("--sign-key and --seal-image apply only with --pdf");
  }
  // Encryption without --pdf was refused above, so a PDF is certainly among the outputs here, and
  // any second output is one too many.
  if (encrypts && (options.pngPrefix || options.jsonPath)) {
    throw UsageError(
        "an encrypted PDF is written alone: --png and --json would hold the "
        "statement unencrypted");
  }
  // Both password sources depend on a job: one reads a header field, the other looks up the job's
  // fund account.
  if (encrypts && options.alignmentPage) {
    throw UsageError("--alignment-page has no job to take a password from");
  }
  // Without --alignment-page exactly one positional argument is left at this point, because none
  // and several have both thrown. For the alignment page jobPath keeps its initial value.
  if (!options.alignmentPage) options.jobPath = positional.front();
  return options;
}

}  // namespace billprint
