// SPDX-License-Identifier: Apache-2.0
// Fuzz target: the command line and the job file read into job lines.
// The job file is written to an in-memory file and loaded through the real
// file path; the job lines are checked against a plain reading of the line
// rules (text ends at the first NUL; CR LF, LF and CR end a line; an empty last
// line does not count; a line keeps at most 4096 bytes, never half a
// double-byte or four-byte character).
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/billprint_error.h"
#include "common/gbk_bytes.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "job/command_line.h"
#include "job/job_lines.h"

namespace {

using billprint::JobLines;

// A character is one byte, a double-byte pair or a GB18030 four-byte
// sequence, by the byte rule every part of billprint keeps.
std::string CutLine(const std::string& line) {
  std::size_t kept = 0;
  while (kept < line.size()) {
    const std::size_t length = billprint::GbkCharLength(line, kept);
    if (kept + length > JobLines::kMaxLineBytes) break;
    kept += length;
  }
  return line.substr(0, kept);
}

std::vector<std::string> ReferenceLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (byte != '\r' && byte != '\n') {
      current += byte;
      continue;
    }
    lines.push_back(CutLine(current));
    current.clear();
    if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (!current.empty()) lines.push_back(CutLine(current));
  return lines;
}

void CheckLines(const JobLines& lines, const std::vector<std::string>& expected) {
  FUZZ_CHECK(lines.LineCount() == static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    FUZZ_CHECK(lines.Line(static_cast<int>(i)) == expected[i]);
  }
  for (const int outside : {-1, lines.LineCount(), lines.LineCount() + 1, INT_MAX, INT_MIN}) {
    FUZZ_CHECK(lines.Line(outside).empty());
  }
}

bool IsBlank(char byte) { return static_cast<unsigned char>(byte) <= 32; }

void CheckCommandLine(const std::vector<std::string>& args) {
  const billprint::JobArguments job = billprint::ReadCommandLine(args);
  FUZZ_CHECK(job.rawPath == args[0]);
  FUZZ_CHECK(job.path.empty() || (!IsBlank(job.path.front()) && !IsBlank(job.path.back())));
  FUZZ_CHECK(job.delimiter.size() == 1 && !IsBlank(job.delimiter[0]));
  FUZZ_CHECK(job.quote.size() == 1 && !IsBlank(job.quote[0]) && job.quote != "@");
  const bool delimiterGiven = args.size() > 1 && args[1].size() >= 16 && !IsBlank(args[1][15]);
  FUZZ_CHECK(job.delimiter == (delimiterGiven ? args[1].substr(15, 1) : std::string(",")));
  const bool quoteGiven =
      args.size() > 2 && args[2].size() >= 15 && !IsBlank(args[2][14]) && args[2][14] != '@';
  FUZZ_CHECK(job.quote == (quoteGiven ? args[2].substr(14, 1) : std::string("\"")));
}

// One in-memory file for the whole run, rewritten for every input.
int JobFile() {
  static const int fd = memfd_create("billprint-fuzz-job", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  return fd;
}

bool WriteJobFile(std::string_view text) {
  const int fd = JobFile();
  if (ftruncate(fd, 0) != 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote =
        pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const billprint::fuzz::FuzzJob input = billprint::fuzz::SplitFuzzJob(data, size);

  std::vector<std::string> args;
  // Blanks around the path, as a caller that quotes the path may leave them.
  args.push_back(" /proc/self/fd/" + std::to_string(JobFile()) + " \t");
  args.insert(args.end(), input.extraArgs.begin(), input.extraArgs.end());
  CheckCommandLine(args);

  const std::vector<std::string> expected = ReferenceLines(input.text);
  CheckLines(JobLines::FromText(std::string(input.text)), expected);

  if (!WriteJobFile(input.text)) return 0;
  const billprint::JobArguments job = billprint::ReadCommandLine(args);
  try {
    CheckLines(JobLines::LoadFile(job.path), expected);
  } catch (const billprint::BillprintError&) {
    FUZZ_CHECK(false && "a readable job file failed to load");
  }
  return 0;
}
