// SPDX-License-Identifier: Apache-2.0
#pragma once
// Checking a print job file for what would print wrong without failing the
// job: a layout kind that names no layout, no header record, record lines
// that do not split with the delimiter and quote given, holding or
// transaction records of more than 40 fields (these fail the job), header
// fields the layout shows but the record lacks, bytes that are not GBK, and
// (warnings) characters that no installed face draws.
// Lines are numbered from 0 as in every message of billprint (line 0 is the
// layout kind, line 4 the first data line); bytes and fields of a line from 1.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/uncovered_characters.h"
#include "statement/job_line_source.h"

namespace billprint {

enum class JobProblemKind {
  Unreadable,           // the file cannot be read
  NoLayout,             // line 0 names no layout: nothing prints
  NoHeader,             // no header record: the mailing block prints placeholders
  Split,                // a record line does not split with the delimiter and quote
  TooManyFields,        // a holding or transaction record of more than 40 fields
  MissingHeaderFields,  // header fields the layout shows but the record lacks
  NotGbk,               // bytes that are not GBK text
  Uncovered,            // a character no installed face has: a warning, it prints as a box
};

// A problem that prints something less than the job says but fails nothing.
inline bool IsWarning(JobProblemKind kind) { return kind == JobProblemKind::Uncovered; }

struct JobProblem {
  JobProblemKind kind;
  std::optional<int> line;  // the job line, from 0; none for the whole file
  std::string message;      // UTF-8
  // Split: the delimiter and quote the line is written with, when it has a
  // clean form with them (both empty otherwise).
  std::string delimiter;
  std::string quote;
  std::vector<int> fields;  // MissingHeaderFields: the field numbers
  // Where in the line, when known: the byte (from 1) where its form breaks
  // or where text that is not GBK starts, and the field (from 1) it is in,
  // or the first field past the 40 a table record may have.
  std::optional<std::size_t> byte;
  std::optional<int> field;
};

// A problem of the whole file (one that cannot be read): no line.
JobProblem WholeFileProblem(JobProblemKind kind, std::string message);

// "line N: " before a problem's message, or nothing for the whole file.
std::string JobProblemPlace(const JobProblem& problem);

struct JobCheck {
  std::string layoutKind;  // line 0 trimmed, UTF-8
  std::vector<JobProblem> problems;
  // No problem but warnings.
  bool Clean() const {
    for (const JobProblem& problem : problems) {
      if (!IsWarning(problem.kind)) return false;
    }
    return true;
  }
};

// "no-layout", "no-header", "split", ...: the names used in JSON.
std::string_view JobProblemName(JobProblemKind kind);

// delimiter and quote are one byte each. With uncovered, characters no face
// draws are warnings.
JobCheck CheckJobLines(const JobLineSource& lines, char delimiter, char quote,
                       const UncoveredFn* uncovered = nullptr);
// Reads the file as a job run does; a file that cannot be read is one
// Unreadable problem. Throws std::bad_alloc when memory runs out (the caller
// says so and goes on with its next file).
JobCheck CheckJobFile(const std::string& path, char delimiter, char quote,
                      const UncoveredFn* uncovered = nullptr);

}  // namespace billprint
