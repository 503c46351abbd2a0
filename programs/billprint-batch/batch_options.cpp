// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/batch_options.h"

#include <charconv>
#include <string_view>

#include "render/render_options.h"

namespace billprint {

// Turns the command line of billprint-batch into a BatchOptions, and holds the usage text that
// describes it. ParseBatchOptions hands ScanArguments the known option names and a callback that
// stores each argument in the options; numbers go through WholeNumber, which checks their range,
// and --shard through ReadShard. Rules that involve more than one argument, such as a missing
// folder or no job at all, wait until the scan is over. Values refused here end in a UsageError,
// so a caller gets a result only when these checks pass or when help or version was asked for.
const char kBatchUsage[] =
    "usage: billprint-batch --out DIR [--jobs N] [--shard I/N] [--report FILE|-]\n"
    "                       [--append-report FILE|-] [--index FILE] [--metrics FILE]\n"
    "                       [--force] [--job-timeout S] [--untagged]\n"
    "                       [--date YYYYMMDD] [--delimiter C] [--quote C] [--check]\n"
    "                       [--pdfa | --password-field N | --passwords FILE]\n"
    "                       [--owner-password-file FILE] [--from LIST|-]\n"
    "                       JOB|FOLDER|- ...\n"
    "       billprint-batch -h | --help | -V | --version\n"
    "Renders every job file to DIR/<job file name without extension>.pdf, as\n"
    "billprint-render --pdf does, on N worker processes. A folder stands for its\n"
    "*.job files; \"-\" and --from read job paths one a line. Job files are never\n"
    "changed. A PDF that is already complete is skipped (the run resumes).\n"
    "  --out DIR      the folder for the PDF files (created when missing)\n"
    "  --jobs N       worker processes (default: one per processor)\n"
    "  --shard I/N    only the jobs whose file name hashes into shard I of N\n"
    "                 (I from 0)\n"
    "  --report FILE  one JSON line per job (\"-\": standard output)\n"
    "  --append-report FILE  the same, added to the end of FILE (a resumed run\n"
    "                 keeps what the earlier runs reported)\n"
    "  --index FILE   an archive index: one CSV row per statement written or\n"
    "                 skipped, written when the run ends\n"
    "  --metrics FILE the run's figures in the Prometheus text format, replaced\n"
    "                 every few seconds and when the run ends\n"
    "  --force        render again jobs whose PDF already exists\n"
    "  --job-timeout S  fail a job taking longer than S seconds (default 600,\n"
    "                 0: no limit)\n"
    "  --date D       the print date yyyymmdd (default: today, once for the run)\n"
    "  --delimiter C  the field delimiter, one byte (default ,)\n"
    "  --quote C      the field quote, one byte (default \")\n"
    "  --check        check each job as billprint-check does; a job with\n"
    "                 problems fails\n" BILLPRINT_PDF_FORM_USAGE
    "  --from LIST    also render the job files listed in LIST, one path a line\n"
    "                 (- for standard input); may be given more than once\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version and the licence\n"
    "Options may also be written --name=value; -- ends the options.\n"
    "Exit status: 0 no job failed; 1 the run was stopped by a signal (or its\n"
    "report could not be written); 2 bad usage; 3 the run went through and some\n"
    "jobs failed.\n";

namespace {

constexpr int kMaxJobTimeout = 7 * 24 * 3600;  // a week

// The whole value must be the number: from_chars stops at the first character that doesn't fit, so
// "12x" leaves ptr short of end and is refused, as are a leading space or plus sign. A number too
// large for int sets ec and is refused too. Both min and max are allowed values.
int WholeNumber(std::string_view option, const std::string& value, int min, int max) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, number);
  if (value.empty() || result.ec != std::errc() || result.ptr != end || number < min ||
      number > max) {
    throw UsageError(std::string(option) + " takes a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ", not \"" + value + "\"");
  }
  return number;
}

// Splits at the first slash: "2/8" gives count 8 and index 2. A second slash stays in the count's
// text, where WholeNumber refuses it, and "/8" fails on its empty index.
void ReadShard(const std::string& value, BatchOptions& options) {
  const auto slash = value.find('/');
  if (slash == std::string::npos) {
    throw UsageError("--shard takes I/N (I from 0 to N-1), not \"" + value + "\"");
  }
  // The count is read before the index because it sets the index's upper limit: with 8 shards the
  // index runs from 0 to 7, so "8/8" is refused. The minimum of 1 keeps that limit from going
  // below 0.
  options.shardCount = WholeNumber("--shard N", value.substr(slash + 1), 1, 1 << 20);
  options.shardIndex = WholeNumber("--shard I", value.substr(0, slash), 0, options.shardCount - 1);
}

}  // namespace

BatchOptions ParseBatchOptions(const std::vector<std::string>& args) {
  BatchOptions options;
  // The first list holds the options handled without a value, the second those whose value the
  // callback reads. A new option needs its name in the right list and a branch in the callback, or
  // a place in TakePdfFormOption.
  ScanArguments(args, {"--help", "--version", "--force", "--check", "--pdfa", "--untagged"},
                {"--out",
                 "--jobs",
                 "--job-timeout",
                 "--shard",
                 "--report",
                 "--append-report",
                 "--index",
                 "--metrics",
                 "--date",
                 "--from",
                 "--delimiter",
                 "--quote",
                 "--password-field",
                 "--passwords",
                 "--owner-password-file",
                 "--sign-key",
                 "--sign-key-password-file",
                 "--seal-image",
                 "--seal-at",
                 "--seal-pages",
                 "--timestamp-url",
                 "--timestamp-timeout"},
                [&](const CommandArgument& argument) {
                  const std::string& name = argument.name;
                  const std::string& value = argument.value;
                  // Asked first, because the options about the form of the PDF files, such as
                  // --pdfa or --passwords, have no branch of their own below.
                  if (TakePdfFormOption(argument, options.pdfForm)) {
                    // the PDF files' form
                  } else if (argument.positional) {
                    options.sources.push_back(value);  // also "-": paths on standard input
                  } else if (name == "--help") {
                    options.help = true;
                  } else if (name == "--version") {
                    options.version = true;
                  } else if (name == "--force") {
                    options.force = true;
                  } else if (name == "--check") {
                    options.check = true;
                  } else if (name == "--out") {
                    // An empty folder is refused here with its own message, since an empty outDir
                    // means "not given" to the check after the scan.
                    if (value.empty()) throw UsageError("--out takes a folder");
                    options.outDir = value;
                  } else if (name == "--jobs") {
                    options.jobs = WholeNumber(name, value, 1, 1024);
                  } else if (name == "--job-timeout") {
                    // Zero passes the range check because it stands for no limit.
                    options.jobTimeout = WholeNumber(name, value, 0, kMaxJobTimeout);
                  } else if (name == "--shard") {
                    ReadShard(value, options);
                  } else if (name == "--report" || name == "--append-report") {
                    if (value.empty()) throw UsageError(name + " takes a file name or -");
                    options.reportPath = value;
                    // Both options share one path and one flag, so the one handled last decides
                    // both: --report a followed by --append-report b appends to b, and a is
                    // dropped.
                    options.appendReport = name == "--append-report";
                  } else if (name == "--index" || name == "--metrics") {
                    if (value.empty()) throw UsageError(name + " takes a file name");
                    (name == "--index" ? options.indexPath : options.metricsPath) = value;
                  } else if (name == "--date") {
                    // The same rules as billprint-render's.
                    options.printDate = PrintDateOption(value);
                  } else if (name == "--from") {
                    if (value.empty()) throw UsageError("--from takes a file name or -");
                    options.lists.push_back(value);
                  } else if (name == "--delimiter") {
                    options.delimiter = OneByteOption(name, value)[0];
                  } else {
                    // This last branch takes --quote without testing the name. A listed option
                    // that no branch above claims would end up here and have its value read as the
                    // quote.
                    options.quote = OneByteOption(name, value)[0];
                  }
                });
  // Help and version return before the checks below, so they work without --out or a job. A bad
  // value met during the scan, such as --jobs 0, still throws.
  if (options.help || options.version) return options;
  if (options.outDir.empty()) throw UsageError("no output folder given (--out DIR)");
  // Runs after the scan so that it sees the finished form, whatever order the options came in.
  CheckPdfFormOptions(options.pdfForm);
  // A --from list alone is enough; whether it names any job isn't looked at here.
  if (options.sources.empty() && options.lists.empty()) throw UsageError("no job given");
  return options;
}

}  // namespace billprint
