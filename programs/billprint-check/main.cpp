// SPDX-License-Identifier: Apache-2.0
// billprint-check: tells the developers of a calling application, with line
// numbers, what in their print job files would print wrong.
//   billprint-check [--delimiter C] [--quote C] [--json] [--from LIST|-] JOB|FOLDER|-...
//   billprint-check --verify REPORT|-...
//   billprint-check -h | --help | -V | --version
// Exit status: 0 every job is clean, 1 a job has problems, 2 bad usage;
// --verify: 0 every PDF as its report says, 3 one missing or changed.
#include <cstdio>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billprint_version.h"
#include "common/json_string.h"
#include "job/file_name_text.h"
#include "job/job_check.h"
#include "job/job_source.h"
#include "job/program_options.h"
#include "output/pdf/font_chain.h"
#include "programs/billprint-check/report_verify.h"

namespace {

const char kUsage[] =
    "usage: billprint-check [--delimiter C] [--quote C] [--json] [--from LIST|-]\n"
    "                       JOB|FOLDER|- ...\n"
    "       billprint-check --verify REPORT|- ...\n"
    "       billprint-check -h | --help | -V | --version\n"
    "Reports, with line numbers (from 0, as billprint counts them: line 0 is the\n"
    "layout kind, line 4 the first data line), what in each print job file would\n"
    "print wrong: a layout kind that names no layout, no header record, record\n"
    "lines that do not split with the delimiter and quote (and which ones would\n"
    "split them), records of more than 40 fields, header fields the layout shows\n"
    "but the record lacks, and bytes that are not GBK.\n"
    "A FOLDER stands for its *.job files; --from LIST and - read job file paths\n"
    "one a line (--from - and - from standard input).\n"
    "  --delimiter C  the field delimiter, one byte (default ,)\n"
    "  --quote C      the field quote, one byte (default \")\n"
    "  --json         one JSON line per job instead of text: each problem with its\n"
    "                 line (null for the whole file) and, where known, the byte\n"
    "                 and the field of the line (both from 1)\n"
    "  --from LIST    also check the job files listed in LIST, one path a line\n"
    "                 (- for standard input); may be given more than once\n"
    "  --verify       the arguments are reports of billprint-batch runs: checks\n"
    "                 every PDF they name against its sha256 and bytes, prints\n"
    "                 \"missing PATH\" or \"changed PATH\" for each one that is\n"
    "                 not as written; exit 3 when any is, 0 when all match\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version and the licence\n"
    "Options may also be written --name=value; -- ends the options.\n"
    "Exit status: 0 every job is clean, 1 a job has problems, 2 bad usage;\n"
    "--verify: 0 every PDF as written, 3 a PDF missing or changed, 2 bad usage.\n";

constexpr int kExitUsage = 2;

// Text output lists this many problems of one kind in a job; --json lists all.
constexpr int kShownPerKind = 10;

struct Options {
  char delimiter = ',';
  char quote = '"';
  bool json = false;
  bool verify = false;             // the arguments are reports to verify
  std::vector<std::string> jobs;   // job files, folders and "-", in order
  std::vector<std::string> lists;  // --from
  bool help = false;
  bool version = false;
};

// Throws UsageError. Options may also be written --name=value; "--" ends them.
Options ParseOptions(int argc, char** argv) {
  Options options;
  const auto take = [&options](const billprint::CommandArgument& argument) {
    const std::string& name = argument.name;
    if (argument.positional) {
      options.jobs.push_back(argument.value);
    } else if (name == "--help") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--json") {
      options.json = true;
    } else if (name == "--verify") {
      options.verify = true;
    } else if (name == "--from") {
      if (argument.value.empty()) throw billprint::UsageError("--from takes a file name or -");
      options.lists.push_back(argument.value);
    } else {
      (name == "--delimiter" ? options.delimiter : options.quote) =
          billprint::OneByteOption(name, argument.value)[0];
    }
  };
  billprint::ScanArguments(std::vector<std::string>(argv + 1, argv + argc),
                           {"--help", "--version", "--json", "--verify"},
                           {"--delimiter", "--quote", "--from"}, take);
  if (options.help || options.version) return options;
  if (options.verify) {
    if (options.json || !options.lists.empty()) {
      throw billprint::UsageError("--verify takes reports, not --json or --from");
    }
    if (options.jobs.empty()) throw billprint::UsageError("--verify takes a report file or -");
    return options;
  }
  if (options.jobs.empty() && options.lists.empty()) {
    throw billprint::UsageError("no job file given");
  }
  return options;
}

void PrintText(const std::string& job, const billprint::JobCheck& check) {
  std::map<billprint::JobProblemKind, int> shown;
  for (const billprint::JobProblem& problem : check.problems) {
    if (++shown[problem.kind] > kShownPerKind) continue;
    std::string where = job;
    if (problem.line) where += ":" + std::to_string(*problem.line);
    std::printf(
        "%s: %s%s: %s\n", where.c_str(), billprint::IsWarning(problem.kind) ? "warning: " : "",
        std::string(billprint::JobProblemName(problem.kind)).c_str(), problem.message.c_str());
  }
  for (const auto& [kind, count] : shown) {
    if (count > kShownPerKind) {
      std::printf("%s: %s: %d more lines like these (--json lists every one)\n", job.c_str(),
                  std::string(billprint::JobProblemName(kind)).c_str(), count - kShownPerKind);
    }
  }
}

void PrintJson(const std::string& job, const billprint::JobCheck& check) {
  std::string line = "{";
  billprint::AppendJsonFileName(line, "job", job);
  line += ", \"layout\": ";
  billprint::AppendJsonString(line, check.layoutKind);
  line += ", \"clean\": ";
  line += check.Clean() ? "true" : "false";
  line += ", \"problems\": [";
  bool first = true;
  for (const billprint::JobProblem& problem : check.problems) {
    line += first ? "" : ", ";
    first = false;
    // line: null for the whole file; byte and field only where known.
    line += "{\"line\": " + (problem.line ? std::to_string(*problem.line) : "null");
    if (problem.byte) line += ", \"byte\": " + std::to_string(*problem.byte);
    if (problem.field) line += ", \"field\": " + std::to_string(*problem.field);
    line += ", \"problem\": \"";
    line += billprint::JobProblemName(problem.kind);
    line += "\"";
    if (billprint::IsWarning(problem.kind)) line += ", \"warning\": true";
    line += ", \"message\": ";
    billprint::AppendJsonString(line, problem.message);
    if (!problem.delimiter.empty()) {
      line += ", \"delimiter\": ";
      billprint::AppendJsonString(line, problem.delimiter);
      line += ", \"quote\": ";
      billprint::AppendJsonString(line, problem.quote);
    }
    if (!problem.fields.empty()) {
      line += ", \"fields\": [";
      for (std::size_t i = 0; i < problem.fields.size(); ++i) {
        line += (i > 0 ? ", " : "") + std::to_string(problem.fields[i]);
      }
      line += "]";
    }
    line += "}";
  }
  line += "]}\n";
  std::fputs(line.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const billprint::UsageError& error) {
    std::fputs(billprint::UsageLine("billprint-check", error.what()).c_str(), stderr);
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("billprint-check %s\n%s\n", BILLPRINT_VERSION, billprint::kLicenceLine);
    return 0;
  }
  if (options.verify) return billprint::VerifyReports(options.jobs);
  // Jobs come one at a time from files, folders and lists, so a run of
  // hundreds of thousands of jobs is checked without naming them all on the
  // command line; a folder's jobs come sorted by name, so the report of a
  // folder reads in the same order on every machine.
  billprint::JobSource source(options.jobs, options.lists, 0, 1);
  source.SortFolders();
  // Characters no installed face draws are warnings (the fonts are opened
  // on the first character that needs them). Fonts that cannot be opened
  // (not installed, or no memory to map them) leave that one check out,
  // said once; every other check goes on.
  bool fontsMissing = false;
  const billprint::UncoveredFn uncovered = [&fontsMissing](std::string_view character) {
    if (fontsMissing) return char32_t{0};
    try {
      return billprint::FontChain::Shared().UncoveredIn(character);
    } catch (const std::exception& error) {
      fontsMissing = true;
      std::fprintf(stderr,
                   "billprint-check: characters no installed font has are not looked for: %s\n",
                   error.what());
      return char32_t{0};
    }
  };
  long checked = 0;
  long withProblems = 0;
  while (std::optional<billprint::JobEntry> entry = source.Next()) {
    billprint::JobCheck check;
    if (!entry->error.empty()) {
      // A folder or list that cannot be read: told where a job's problems go.
      check.problems.push_back(
          billprint::WholeFileProblem(billprint::JobProblemKind::Unreadable, entry->error));
    } else {
      try {
        check = billprint::CheckJobFile(entry->path, options.delimiter, options.quote, &uncovered);
      } catch (const std::bad_alloc&) {
        // The file's lines are given back by now: the next file is checked.
        check = billprint::JobCheck{};
        check.problems.push_back(
            billprint::WholeFileProblem(billprint::JobProblemKind::Unreadable, "Out of memory"));
      }
    }
    ++checked;
    if (!check.Clean()) ++withProblems;
    if (options.json) {
      PrintJson(entry->path, check);
    } else {
      PrintText(entry->path, check);
    }
  }
  if (!options.json) {
    std::printf("%ld job%s checked: %ld clean, %ld with problems\n", checked,
                checked == 1 ? "" : "s", checked - withProblems, withProblems);
  }
  return withProblems > 0 ? 1 : 0;
}
