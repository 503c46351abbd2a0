// SPDX-License-Identifier: Apache-2.0
#include "tests/layouts/layout_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/gbk_codec.h"
#include "job/control_lines.h"
#include "layouts/layout_registry.h"
#include "statement/gbk_text.h"

namespace billprint::testing {

// Turns a job into rendered pages and gives tests two views to compare. Every way of building a
// LayoutRun ends in the constructor taking JobLines, which picks the layout, creates the report
// and runs it. All, Item and Text read the drawn pages, while HeaderField and Rows read the job's
// records through Fields. Text and the field readers return UTF-8, so their results compare
// directly with literals.
LayoutRun::LayoutRun(const std::string& fixture, std::string delimiter, std::string quote)
    : LayoutRun(JobLines::LoadFile(std::string(BILLPRINT_LAYOUT_FIXTURES) + "/" + fixture),
                std::move(delimiter), std::move(quote)) {}

LayoutRun LayoutRun::FromText(std::string gbkJob) {
  return LayoutRun(JobLines::FromText(std::move(gbkJob)), ",", "\"");
}

// Only the first line's content is replaced and its line ending stays, so "1\r\n0" with kind "12"
// becomes "12\r\n0". FromText then applies the comma and double quote.
LayoutRun LayoutRun::AsKind(const std::string& fixture, std::string_view kind) {
  std::ifstream file(std::string(BILLPRINT_LAYOUT_FIXTURES) + "/" + fixture, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (text.empty()) throw std::runtime_error("cannot read fixture " + fixture);
  const std::size_t lineEnd = text.find_first_of("\r\n");
  text.replace(0, lineEnd, kind);
  return FromText(std::move(text));
}

// The report gets a raw pointer to the lines. Holding them on the heap keeps that address valid if
// the LayoutRun is moved.
LayoutRun::LayoutRun(JobLines lines, std::string delimiter, std::string quote)
    : lines_(std::make_unique<JobLines>(std::move(lines))),
      delimiter_(std::move(delimiter)),
      quote_(std::move(quote)) {
  const LayoutEntry* layout = ReadLayout(*lines_);
  if (layout == nullptr) throw std::runtime_error("the job names no layout");
  ReportParameters parameters;
  parameters.jobLines = lines_.get();
  parameters.delimiter = delimiter_;
  parameters.quote = quote_;
  parameters.printDate = "20261215";
  report_ = CreateReport(*layout, parameters);
  rendered_ = report_->Run();
}

// Pages count from 1, and a page out of range gives an empty list. The pointers refer into
// rendered_, so they must not outlive this object.
std::vector<const DrawItem*> LayoutRun::All(int page, std::string_view name) const {
  std::vector<const DrawItem*> found;
  if (page < 1 || page > PageCount()) return found;
  for (const DrawItem& item : rendered_.pages[static_cast<std::size_t>(page - 1)].items) {
    if (item.name == name) found.push_back(&item);
  }
  return found;
}

// A missing item records a failure and yields a static blank one, so the reference stays valid and
// the test continues.
const DrawItem& LayoutRun::Item(int page, std::string_view name) const {
  const auto found = All(page, name);
  if (found.empty()) {
    ADD_FAILURE() << "no item " << name << " on page " << page;
    static const DrawItem none{};
    return none;
  }
  return *found.front();
}

std::string LayoutRun::Text(int page, std::string_view name) const {
  const auto found = All(page, name);
  return found.empty() ? std::string() : Utf8(found.front()->text);
}

int LayoutRun::ComponentTopPx(std::string_view name) const {
  return report_->ComponentByName(name).Top();
}

std::string LayoutRun::Utf8(std::string_view gbk) { return GbkToUtf8(gbk); }

// A record line split at quote-delimiter-quote, as the caller writes it.
std::vector<std::string> LayoutRun::Fields(std::string_view line) const {
  std::vector<std::string> fields;
  const std::string separator = quote_ + delimiter_ + quote_;
  std::string_view rest = TrimBlanks(line);
  if (!rest.empty()) rest.remove_prefix(1);
  // Checked again because a one-character line is already empty after the first removal.
  if (!rest.empty()) rest.remove_suffix(1);
  while (true) {
    const std::size_t at = rest.find(separator);
    // Pushed before the exit test, so the last field counts too: "1","AB","" gives 1, AB and an
    // empty field.
    fields.push_back(Utf8(TrimBlanks(rest.substr(0, at))));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + separator.size());
  }
  return fields;
}

std::string LayoutRun::HeaderField(int number) const {
  for (int i = 4; i < lines_->LineCount(); ++i) {
    const std::string_view line = lines_->Line(i);
    // The opening quote is character 0, so the record type is character 1.
    if (line.size() >= 2 && line[1] == '1') {
      const auto fields = Fields(line);
      return number <= static_cast<int>(fields.size()) ? fields[number - 1] : std::string();
    }
  }
  return {};
}

std::vector<std::vector<std::string>> LayoutRun::Rows(char recordType) const {
  std::vector<std::vector<std::string>> rows;
  for (int i = 4; i < lines_->LineCount(); ++i) {
    const std::string_view line = lines_->Line(i);
    if (line.size() >= 2 && line[1] == recordType) {
      auto fields = Fields(line);
      // Short records are padded with empty strings, so tests can index fields up to 40 without
      // checking the length.
      fields.resize(40);
      rows.push_back(std::move(fields));
    }
  }
  return rows;
}

}  // namespace billprint::testing
