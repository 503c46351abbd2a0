// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line of billprint-render:
//   billprint-render [--delimiter C] [--quote C] [--date YYYYMMDD]
//                    [--pdf FILE] [--png PREFIX] [--dpi N] [--json FILE|-] JOBFILE
//   billprint-render --alignment-page [--pdf FILE] [--png PREFIX] [--dpi N] [--json FILE|-]
//   billprint-render --help | --version
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "statement/report_parameters.h"

namespace billprint {

struct RenderOptions {
  std::string jobPath;          // empty with alignmentPage
  bool alignmentPage = false;   // the pre-printed form's alignment page instead of a job
  std::string delimiter = ",";  // one byte
  std::string quote = "\"";     // one byte
  std::string printDate;        // "yyyymmdd"; empty: today
  std::optional<std::string> pdfPath;
  std::optional<std::string> pngPrefix;
  int pngDpi = 96;
  std::optional<std::string> jsonPath;  // "-" is standard output
  bool help = false;
  bool version = false;

  // The report parameters these options give a job's report.
  ReportParameters Parameters() const {
    ReportParameters parameters;
    parameters.delimiter = delimiter;
    parameters.quote = quote;
    parameters.printDate = printDate;
    return parameters;
  }
};

// A command line that cannot be used; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// args are the arguments after the program's name. Options may also be
// written --name=value; "--" ends the options. A job needs at least one
// output (--pdf, --png or --json). Throws UsageError.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);

// The checks of single option values, for programs that take the same
// options: a one-byte --delimiter or --quote, a calendar date yyyymmdd for
// --date. Each returns the value or throws UsageError.
std::string OneByteOption(std::string_view option, const std::string& value);
std::string PrintDateOption(const std::string& value);

// One command-line argument, as the programs read them.
struct CommandArgument {
  bool positional = false;  // a job, a folder or "-"; everything after "--"
  std::string name;         // the option ("-h" reads as "--help")
  std::string value;        // the positional text, or the option's value
};
// Walks args in order and hands each argument to take. flags are the options
// without a value (a flag written with "=" is unknown); valued take theirs
// after "=" or as the next argument. Throws UsageError for an unknown option
// or a missing value, at that argument.
void ScanArguments(const std::vector<std::string>& args,
                   std::initializer_list<std::string_view> flags,
                   std::initializer_list<std::string_view> valued,
                   const std::function<void(const CommandArgument&)>& take);

extern const char kRenderUsage[];

}  // namespace billprint
