// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/archive_index.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>

#include "common/gbk_codec.h"
#include "job/file_name_text.h"
#include "output/files/output_file.h"

namespace billprint {
namespace {

// Builds the archive index as CSV text in memory and writes it out in one go. The constructor
// starts the string with this header line, Add appends a row to it for each outcome it accepts,
// and Write sends the whole string to the file. Rows added after Write don't reach that file. Add
// must append its fields in the order of the columns named here.
constexpr char kHeaderLine[] =
    "fund_account,investor_name,period_start,period_end,layout,pdf,pages,bytes,sha256\r\n";

}  // namespace

// Doubles quotes while copying, so a"b becomes "a""b"; an empty field stays empty and unquoted.
void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

ArchiveIndex::ArchiveIndex(std::string path) : path_(std::move(path)), text_(kHeaderLine) {}

void ArchiveIndex::Add(const JobOutcome& outcome) {
  if (outcome.status != JobStatus::Printed && outcome.status != JobStatus::Replaced &&
      outcome.status != JobStatus::Skipped) {
    return;
  }
  const StatementHeader& header = outcome.header;
  for (const std::string* gbk :
       {&header.account, &header.investor, &header.periodStart, &header.periodEnd}) {
    AppendCsvField(text_, GbkToUtf8(*gbk));
    text_ += ',';
  }
  AppendCsvField(text_, header.layout);
  text_ += ',';
  // The PDFs of a run are files of the output folder itself.
  AppendCsvField(text_, FileNameUtf8(std::filesystem::path(outcome.pdf).filename().string()));
  text_ += ',';
  // A negative count leaves the field empty, but its comma still follows, so the row keeps nine
  // columns.
  if (outcome.pages >= 0) text_ += std::to_string(outcome.pages);
  text_ += ',';
  if (outcome.bytes >= 0) text_ += std::to_string(outcome.bytes);
  text_ += ',';
  text_ += outcome.sha256;
  text_ += "\r\n";
}

bool ArchiveIndex::Write() const {
  try {
    OutputFile file(path_, "index file");
    file.Write(text_.data(), text_.size());
    file.Commit();
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "billprint-batch: %s\n", FileNameUtf8(error.what()).c_str());
    return false;
  }
}

}  // namespace billprint
