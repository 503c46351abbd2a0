// SPDX-License-Identifier: Apache-2.0
// billprint-check: tells the developers of a calling application, with line
// numbers, what in their print job files would print wrong.
//   billprint-check [--delimiter C] [--quote C] [--json] [--from LIST|-] JOB|FOLDER|-...
//   billprint-check --help | --version
// Exit status: 0 every job is clean, 1 a job has problems, 2 bad usage.
#include <cstdio>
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

namespace {

const char kUsage[] =
    "usage: billprint-check [--delimiter C] [--quote C] [--json] [--from LIST|-]\n"
    "                       JOB|FOLDER|- ...\n"
    "       billprint-check --help | --version\n"
    "Reports, with line numbers (line 1 is the layout kind), what in each print job\n"
    "file would print wrong: a layout kind that names no layout, no header record,\n"
    "record lines that do not split with the delimiter and quote (and which ones\n"
    "would split them), records of more than 40 fields, header fields the layout\n"
    "shows but the record lacks, and bytes that are not GBK.\n"
    "A FOLDER stands for its *.job files; --from LIST and - read job file paths\n"
    "one a line (--from - and - from standard input).\n"
    "  --delimiter C  the field delimiter, one byte (default ,)\n"
    "  --quote C      the field quote, one byte (default \")\n"
    "  --json         one JSON line per job instead of text\n"
    "  --from LIST    also check the job files listed in LIST, one path a line\n"
    "                 (- for standard input); may be given more than once\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "Exit status: 0 every job is clean, 1 a job has problems, 2 bad usage.\n";

// Text output lists this many problems of one kind in a job; --json lists all.
constexpr int kShownPerKind = 10;

struct Options {
  char delimiter = ',';
  char quote = '"';
  bool json = false;
  std::vector<std::string> jobs;   // job files, folders and "-", in order
  std::vector<std::string> lists;  // --from
};

bool OneByte(const std::string& option, const std::string& value, char& out) {
  const auto byte = value.size() == 1 ? static_cast<unsigned char>(value[0]) : 0;
  if (value.size() != 1 || byte == 0 || byte == '\r' || byte == '\n' || byte >= 0x80) {
    std::fprintf(stderr, "billprint-check: %s takes one ASCII character, not \"%s\"\n%s",
                 option.c_str(), value.c_str(), kUsage);
    return false;
  }
  out = value[0];
  return true;
}

// 0 ok, 1 help or version shown, 2 usage error.
int ParseOptions(int argc, char** argv, Options& options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options.jobs.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 1;
    } else if (arg == "--version") {
      std::printf("billprint-check %s\n", BILLPRINT_VERSION);
      return 1;
    } else if (arg == "--json") {
      options.json = true;
    } else {
      std::string name = arg;
      std::string value;
      bool hasValue = false;
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
      if (name != "--delimiter" && name != "--quote" && name != "--from") {
        std::fprintf(stderr, "billprint-check: unknown option %s\n%s", name.c_str(), kUsage);
        return 2;
      }
      if (!hasValue) {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "billprint-check: %s needs a value\n%s", name.c_str(), kUsage);
          return 2;
        }
        value = argv[++i];
      }
      if (name == "--from") {
        if (value.empty()) {
          std::fprintf(stderr, "billprint-check: --from needs a file name or -\n%s", kUsage);
          return 2;
        }
        options.lists.push_back(value);
        continue;
      }
      if (!OneByte(name, value, name == "--delimiter" ? options.delimiter : options.quote)) {
        return 2;
      }
    }
  }
  if (options.jobs.empty() && options.lists.empty()) {
    std::fprintf(stderr, "billprint-check: no job file given\n%s", kUsage);
    return 2;
  }
  return 0;
}

void PrintText(const std::string& job, const billprint::JobCheck& check) {
  std::map<billprint::JobProblemKind, int> shown;
  for (const billprint::JobProblem& problem : check.problems) {
    if (++shown[problem.kind] > kShownPerKind) continue;
    std::string where = job;
    if (problem.line > 0) where += ":" + std::to_string(problem.line);
    std::printf("%s: %s: %s\n", where.c_str(),
                std::string(billprint::JobProblemName(problem.kind)).c_str(),
                problem.message.c_str());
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
    line += "{\"line\": " + std::to_string(problem.line) + ", \"problem\": \"";
    line += billprint::JobProblemName(problem.kind);
    line += "\", \"message\": ";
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
  if (const int parsed = ParseOptions(argc, argv, options); parsed != 0) {
    return parsed == 1 ? 0 : 2;
  }
  // Jobs come one at a time from files, folders and lists, so a run of
  // hundreds of thousands of jobs is checked without naming them all on the
  // command line or holding their names.
  billprint::JobSource source(options.jobs, options.lists, 0, 1);
  long checked = 0;
  long withProblems = 0;
  while (std::optional<billprint::JobEntry> entry = source.Next()) {
    billprint::JobCheck check;
    if (!entry->error.empty()) {
      // A folder or list that cannot be read: told where a job's problems go.
      check.problems.push_back(
          {billprint::JobProblemKind::Unreadable, 0, entry->error, {}, {}, {}});
    } else {
      try {
        check = billprint::CheckJobFile(entry->path, options.delimiter, options.quote);
      } catch (const std::bad_alloc&) {
        // The file's lines are given back by now: the next file is checked.
        check = billprint::JobCheck{};
        check.problems.push_back(
            {billprint::JobProblemKind::Unreadable, 0, "Out of memory", {}, {}, {}});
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
