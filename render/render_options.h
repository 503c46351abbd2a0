// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line of billprint-render:
//   billprint-render [--delimiter C] [--quote C] [--date YYYYMMDD]
//                    [--pdf FILE [--pdfa | --password-field N | --passwords FILE]
//                     [--owner-password-file FILE]
//                     [--sign-key FILE [--sign-key-password-file FILE]
//                      [--timestamp-url URL [--timestamp-timeout S]]]]
//                    [--png PREFIX] [--dpi N] [--json FILE|-] JOBFILE
//   billprint-render --alignment-page [--pdf FILE] [--png PREFIX] [--dpi N] [--json FILE|-]
//   billprint-render --help | --version
#include <optional>
#include <string>
#include <vector>

#include "job/program_options.h"
#include "render/pdf_form_options.h"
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
  PdfFormOptions pdfForm;               // archival or encrypted PDF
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

// args are the arguments after the program's name. Options may also be
// written --name=value; "--" ends the options. A job needs at least one
// output (--pdf, --png or --json). Throws UsageError.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);

// A calendar date yyyymmdd for --date: returns the value or throws UsageError.
std::string PrintDateOption(const std::string& value);

extern const char kRenderUsage[];

}  // namespace billprint
