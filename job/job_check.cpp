// SPDX-License-Identifier: Apache-2.0
#include "job/job_check.h"

#include <algorithm>
#include <optional>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "common/json_string.h"
#include "job/control_lines.h"
#include "job/error_text.h"
#include "job/header_fields_shown.h"
#include "job/job_lines.h"
#include "job/record_line_form.h"
#include "job/text_encoding_scan.h"
#include "statement/gbk_text.h"
#include "statement/header_record.h"
#include "statement/record_fields.h"
#include "statement/record_table.h"
#include "statement/statement_data.h"

namespace billprint {
namespace {

// Checks a job's lines for what would go wrong when they are loaded and printed, and gathers the
// findings as JobProblem entries. CheckJobFile loads the file and passes it to CheckJobLines,
// which reads the layout, decides once whether the whole file is UTF-8, and then hands each record
// line to the split, field count and text checks. These helpers append to one shared list, so a
// single line can yield several problems. Uncovered characters are added after the line loop, and
// a final sort by line puts the list in order.
constexpr int kFirstDataLine = 4;

// A delimiter or quote shown in a message: ',' or "'".
std::string Quoted(char byte) {
  // The mark changes to a double quote only for an apostrophe, which would otherwise show as three
  // apostrophes in a row.
  const char mark = byte == '\'' ? '"' : '\'';
  return std::string(1, mark) + byte + mark;
}

std::string NumberList(const std::vector<int>& numbers) {
  std::string text;
  for (const int number : numbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(number);
  }
  return text;
}

JobProblem Problem(JobProblemKind kind, int line, std::string message) {
  JobProblem problem = WholeFileProblem(kind, std::move(message));
  problem.line = line;
  return problem;
}

// Fields of a holding or transaction record as the table splitter counts them.
int TableFieldCount(std::string_view line, char delimiter) {
  int fields = 0;
  // The splitter is given only the delimiter, so quotes play no part in this count.
  SplitRecordFields(line, std::string_view(&delimiter, 1), [&](const RecordField&) { ++fields; });
  return fields;
}

// The error the job fails with when the line is loaded into its table.
std::string LoadError(std::string_view line, char delimiter, const char* tableName) {
  // Loads the line into a throwaway table, so the text quoted in the report is the one the load
  // itself raises. The table name matters because it leads that text, as in "mdtTemp2: Field
  // 'c_col41' not found".
  RecordTable table(tableName);
  table.Open();
  table.Append();
  try {
    StatementData::SplitTableLine(line, std::string_view(&delimiter, 1), table);
  } catch (const BillprintError& error) {
    return GbkToUtf8(error.what());
  }
  return {};
}

// A file written in UTF-8 rather than GBK: every line is valid UTF-8 and some
// line is not GBK text or reads as UTF-8 Chinese. Its lines' GBK problems
// (bytes that are not GBK, quotes inside "double-byte characters") all come
// from that one fault, so it is told once for the file.
bool IsUtf8File(const JobLineSource& lines) {
  bool notGbk = false;
  for (int i = 0; i < lines.LineCount(); ++i) {
    const std::string_view line = lines.Line(i);
    // One line that is not valid UTF-8 settles the question for the file. A pure ASCII file passes
    // this test on each line but leaves notGbk false, so it is not reported.
    if (!IsValidUtf8(line)) return false;
    // Both tests are needed, since UTF-8 Chinese can also be well-formed GBK: two characters of
    // three bytes make six bytes, which may read as three GBK pairs.
    notGbk = notGbk || FirstNonGbkByte(line) || LooksLikeUtf8Chinese(line);
  }
  return notGbk;
}

// utf8File: the file is UTF-8 (told once); a quote read as the second byte of
// a "double-byte character" is that same fault and is not told again.
void CheckSplit(std::vector<JobProblem>& problems, int lineNumber, std::string_view line,
                char delimiter, char quote, bool header, bool utf8File) {
  const RecordForm given = ReadRecordForm(line, delimiter, quote, header);
  if (utf8File && given.quoteInCharacter) return;
  const std::optional<DelimiterAndQuote> own = InferDelimiterAndQuote(line, header);
  const bool ownIsOther = own && (own->delimiter != delimiter || own->quote != quote);
  // A wrong delimiter can still read cleanly when it finds too few fields. So a clean line is
  // reported only if the inferred pair differs and gives more fields: 1 field as given against 8
  // inferred is reported, 8 against 8 is not. ownIsOther is tested first because it guarantees
  // that own holds a value.
  if (given.clean &&
      !(ownIsOther &&
        ReadRecordForm(line, own->delimiter, own->quote, header).fields > given.fields)) {
    return;
  }
  std::string message = std::string(header           ? "header"
                                    : line[1] == '2' ? "holding"
                                                     : "transaction") +
                        " record does not split with delimiter " + Quoted(delimiter) +
                        " and quote " + Quoted(quote);
  if (!given.clean) message += " (its form breaks at byte " + std::to_string(given.badByte) + ")";
  JobProblem problem = Problem(JobProblemKind::Split, lineNumber, "");
  // For a clean line there is no breaking point to name, so byte and field stay unset.
  if (!given.clean) {
    problem.byte = given.badByte;
    problem.field = given.badField;
  }
  // This cause comes before an inferred pair, so no other delimiter or quote is suggested and
  // those two members stay empty.
  if (given.quoteInCharacter) {
    message +=
        ": the quote there is the second byte of a double-byte character, so the value "
        "before it ends in half a character";
  } else if (ownIsOther) {
    message += "; it is written with delimiter " + Quoted(own->delimiter) + " and quote " +
               Quoted(own->quote);
    problem.delimiter.assign(1, own->delimiter);
    problem.quote.assign(1, own->quote);
  } else {
    // Reached only when the form is broken: a clean line gets past the early return only with a
    // different inferred pair, which the branch above takes.
    message += ": its values come out shifted, merged or with quotes in them";
  }
  problem.message = std::move(message);
  problems.push_back(std::move(problem));
}

void CheckTableFields(std::vector<JobProblem>& problems, int lineNumber, std::string_view line,
                      char delimiter) {
  const int fields = TableFieldCount(line, delimiter);
  // A record of exactly 40 fields still fits; 41 is the first count reported.
  if (fields <= RecordTable::kColumnCount) return;
  const bool holding = line[1] == '2';
  JobProblem problem =
      Problem(JobProblemKind::TooManyFields, lineNumber,
              TooManyFieldsText(holding, fields) + ": the job fails with \"" +
                  LoadError(line, delimiter, holding ? "mdtTemp2" : "mdtTemp3") + "\"");
  // Names the first field without a column, whatever the total: a record of 45 fields also gives
  // 41.
  problem.field = RecordTable::kColumnCount + 1;
  problems.push_back(std::move(problem));
}

void CheckHeaderFields(std::vector<JobProblem>& problems, int lineNumber, std::string_view line,
                       const LayoutEntry& layout, char delimiter, char quote) {
  int numbered = 0;
  bool hasLastField = false;
  SplitHeaderFields(
      line, std::string_view(&delimiter, 1), std::string_view(&quote, 1),
      [&](int number, std::string_view) { numbered = number; },
      [&](std::string_view) { hasLastField = true; });
  std::vector<int> missing;
  for (const int field : HeaderFieldsShown(layout)) {
    // The final field stands one past the numbered ones. With 9 numbered fields and a final one,
    // field 10 counts as shown only if its labels are also the last-field labels.
    const bool shownAsFinalField =
        hasLastField && field == numbered + 1 && field == FieldSharingLastFieldLabels(layout);
    if (field > numbered && !shownAsFinalField) missing.push_back(field);
  }
  const bool lastFieldMissing = ShowsLastFieldValue(layout) && !hasLastField;
  if (missing.empty() && !lastFieldMissing) return;
  std::string message = "header record has " + std::to_string(numbered) +
                        (numbered == 1 ? " numbered field" : " numbered fields");
  if (hasLastField) message += " and a final field";
  message += "; the layout shows ";
  if (!missing.empty()) {
    message += (missing.size() == 1 ? "field " : "fields ") + NumberList(missing);
    if (lastFieldMissing) message += " and ";
  }
  if (lastFieldMissing) message += "the record's final field";
  std::string labels;
  // Labels are gathered for missing numbered fields only, so when just the final field is missing
  // the message has no list in brackets.
  for (const int field : missing) {
    for (const std::string_view label : HeaderFieldLabels(layout, field)) {
      labels += std::string(labels.empty() ? "" : ", ") + std::string(label);
    }
  }
  message += ", so their labels";
  if (!labels.empty()) message += " (" + labels + ")";
  message += " print their design captions or nothing";
  // Explains a count that looks one short: with 9 numbered fields and a final one, a layout
  // showing field 10 lacks it although the record has a tenth value.
  if (hasLastField && !ShowsLastFieldValue(layout) &&
      std::find(missing.begin(), missing.end(), numbered + 1) != missing.end()) {
    message += " (field " + std::to_string(numbered + 1) +
               " is the record's final field, which this layout never shows)";
  }
  JobProblem problem = Problem(JobProblemKind::MissingHeaderFields, lineNumber, message);
  // Moved only now, because the message and the search above still read the list.
  problem.fields = std::move(missing);
  problems.push_back(std::move(problem));
}

void CheckText(std::vector<JobProblem>& problems, int lineNumber, std::string_view line) {
  // At most one problem per line: the first bad byte is named, and the UTF-8 test is tried only
  // when the line has none.
  if (const auto bad = FirstNonGbkByte(line)) {
    JobProblem problem = Problem(
        JobProblemKind::NotGbk, lineNumber,
        "byte " + std::to_string(*bad) + " is not GBK text: it prints as a replacement mark");
    problem.byte = *bad;
    problems.push_back(std::move(problem));
  } else if (LooksLikeUtf8Chinese(line)) {
    problems.push_back(Problem(JobProblemKind::NotGbk, lineNumber,
                               "the line is UTF-8, not GBK: its Chinese text prints garbled"));
  }
}

}  // namespace

JobProblem WholeFileProblem(JobProblemKind kind, std::string message) {
  // The members are filled by position, so a member added to or moved within JobProblem must be
  // matched here.
  JobProblem problem{kind, std::nullopt, std::move(message), {},
                     {},   {},           std::nullopt,       std::nullopt};
  return problem;
}

std::string JobProblemPlace(const JobProblem& problem) {
  return problem.line ? "line " + std::to_string(*problem.line) + ": " : std::string();
}

// A new kind needs its own case here, or it is named "unknown".
std::string_view JobProblemName(JobProblemKind kind) {
  switch (kind) {
    case JobProblemKind::Unreadable:
      return "unreadable";
    case JobProblemKind::NoLayout:
      return "no-layout";
    case JobProblemKind::NoHeader:
      return "no-header";
    case JobProblemKind::Split:
      return "split";
    case JobProblemKind::TooManyFields:
      return "too-many-fields";
    case JobProblemKind::MissingHeaderFields:
      return "missing-header-fields";
    case JobProblemKind::NotGbk:
      return "not-gbk";
    case JobProblemKind::Uncovered:
      return "uncovered-character";
  }
  return "unknown";
}

JobCheck CheckJobLines(const JobLineSource& lines, char delimiter, char quote,
                       const UncoveredFn* uncovered) {
  JobCheck check;
  const std::string_view kindLine = lines.Line(0);
  check.layoutKind = GbkToUtf8(TrimBlanks(kindLine));
  const LayoutEntry* layout = ReadLayout(lines);
  // An unknown layout does not end the check: record lines are still tested for split, field count
  // and text, and only the tests that need a layout are left out.
  if (layout == nullptr) {
    std::string message = "line 0 \"" + check.layoutKind + "\" names no layout (" +
                          LayoutCodesText() + "): nothing is printed";
    if (kindLine.substr(0, 3) == "\xEF\xBB\xBF")
      message += " (it begins with a UTF-8 byte-order mark)";
    check.problems.push_back(Problem(JobProblemKind::NoLayout, 0, message));
  }

  // Settled before the loop, because the split and text checks of each line depend on it.
  const bool utf8File = IsUtf8File(lines);
  if (utf8File) {
    check.problems.push_back(
        WholeFileProblem(JobProblemKind::NotGbk,
                         "the file is UTF-8, not GBK; convert it with iconv -f UTF-8 -t GBK"));
  }

  bool headerFound = false;
  for (int i = kFirstDataLine; i < lines.LineCount(); ++i) {
    const std::string_view line = lines.Line(i);
    // The record type is the second byte, after the opening quote, so a shorter line has no type.
    // The helpers rely on this test when they read line[1].
    if (line.size() < 2) continue;
    const char type = line[1];
    const bool header = type == '1';
    // A later header record is skipped whole, so its split and text are not checked either.
    if (header && headerFound) continue;  // only the first header record is read
    if (!header && type != '2' && type != '3') continue;
    const int lineNumber = i;
    CheckSplit(check.problems, lineNumber, line, delimiter, quote, header, utf8File);
    if (header) {
      headerFound = true;
      if (layout != nullptr) {
        CheckHeaderFields(check.problems, lineNumber, line, *layout, delimiter, quote);
      }
    } else {
      CheckTableFields(check.problems, lineNumber, line, delimiter);
    }
    if (!utf8File) CheckText(check.problems, lineNumber, line);
  }

  if (!headerFound && layout != nullptr) {
    check.problems.push_back(WholeFileProblem(
        JobProblemKind::NoHeader,
        "no header record (a data line from line " + std::to_string(kFirstDataLine) +
            " on whose second byte is \"1\"): the mailing block and the header labels print "
            "their design captions or nothing"));
  }
  // A null pointer leaves this check out.
  if (uncovered != nullptr) {
    for (const UncoveredCharacter& found :
         FindUncoveredCharacters(lines, kFirstDataLine, delimiter, quote, *uncovered)) {
      JobProblem problem = Problem(JobProblemKind::Uncovered, found.line, UncoveredMessage(found));
      problem.field = found.field;
      check.problems.push_back(std::move(problem));
    }
  }
  std::stable_sort(check.problems.begin(), check.problems.end(),
                   [](const JobProblem& a, const JobProblem& b) { return a.line < b.line; });
  return check;
}

JobCheck CheckJobFile(const std::string& path, char delimiter, char quote,
                      const UncoveredFn* uncovered) {
  JobLines lines;
  try {
    lines = JobLines::LoadFile(path);
  } catch (const BillprintError& error) {
    JobCheck check;
    check.problems.push_back(WholeFileProblem(JobProblemKind::Unreadable, ErrorTextUtf8(error)));
    return check;
  }
  return CheckJobLines(lines, delimiter, quote, uncovered);
}

}  // namespace billprint
