// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command line of billprint-batch:
//   billprint-batch --out DIR [--jobs N] [--shard I/N] [--report FILE|-]
//                   [--append-report FILE|-] [--index FILE] [--metrics FILE] [--force]
//                   [--job-timeout S] [--date YYYYMMDD] [--delimiter C] [--quote C]
//                   [--check] [--pdfa | --password-field N | --passwords FILE]
//                   [--owner-password-file FILE]
//                   [--sign-key FILE [--sign-key-password-file FILE]]
//                   [--from LIST|-] JOB|FOLDER|- ...
//   billprint-batch --help | --version
#include <string>
#include <vector>

#include "render/pdf_form_options.h"

namespace billprint {

struct BatchOptions {
  std::string outDir;
  int jobs = 0;          // 0: one worker per processor
  int jobTimeout = 600;  // seconds a job may take; 0: no limit
  int shardIndex = 0;
  int shardCount = 1;
  std::string reportPath;     // empty: none; "-": standard output
  bool appendReport = false;  // --append-report: add to the report file, never empty it
  std::string indexPath;      // --index: the archive index (CSV); empty: none
  std::string metricsPath;    // --metrics: Prometheus text format; empty: none
  bool force = false;
  std::string printDate;  // "yyyymmdd"; empty: today when the run starts
  char delimiter = ',';
  char quote = '"';
  bool check = false;
  PdfFormOptions pdfForm;  // archival or encrypted PDF files
  // Job files, folders (their *.job files) and "-" (paths on standard input).
  std::vector<std::string> sources;
  std::vector<std::string> lists;  // --from: files listing job paths, "-" standard input
  bool help = false;
  bool version = false;
};

// args are the arguments after the program's name; options may also be
// written --name=value and "--" ends them. Throws UsageError.
BatchOptions ParseBatchOptions(const std::vector<std::string>& args);

extern const char kBatchUsage[];

}  // namespace billprint
