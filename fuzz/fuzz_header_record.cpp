// SPDX-License-Identifier: Apache-2.0
// Fuzz target: finding and splitting the header record, with the mailing
// block filled through the wrapping surface. The first two input bytes are the
// delimiter and the quote as the command line would carry them (byte 16 of
// argument 2, byte 15 of argument 3); the rest is the job file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "job/command_line.h"
#include "job/job_lines.h"
#include "statement/gbk_text.h"
#include "statement/statement_data.h"

namespace {

using billprint::MailingLabel;

class FuzzLabel : public MailingLabel {
 public:
  explicit FuzzLabel(int top) : top_(top) {}
  void SetCaption(std::string_view caption) override { caption_ = caption; }
  int Top() const override { return top_; }
  void SetTop(int topPx) override { top_ = topPx; }
  int Height() const override { return 14; }
  std::string caption_;

 private:
  int top_;
};

char AsciiUpper(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

// Walking value by characters, no single-byte character is the quote (letters
// compared without case): every quote was removed.
bool HoldsNoQuote(std::string_view value, char quote) {
  std::size_t i = 0;
  while (i < value.size()) {
    if (const std::size_t length = billprint::GbkCharLength(value, i); length > 1) {
      i += length;
      continue;
    }
    if (AsciiUpper(value[i]) == AsciiUpper(quote)) return false;
    ++i;
  }
  return true;
}

bool IsBlank(char byte) { return static_cast<unsigned char>(byte) <= 32; }

// A display line is no wider than the surface, blanks hanging at its end
// aside, unless it is a single character.
void CheckDisplayLines(const billprint::WrappingSurface& surface, std::string_view text) {
  FUZZ_CHECK(surface.LineCount() >= 1);
  std::string joined;
  for (int i = 0; i < surface.LineCount(); ++i) {
    std::string_view line = surface.Line(i);
    joined.append(line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    const bool oneCharacter = line.size() <= 1 || billprint::GbkCharLength(line, 0) == line.size();
    FUZZ_CHECK(oneCharacter || billprint::WrappingSurface::TextWidth(line) <=
                                   billprint::WrappingSurface::kClientWidthPx);
  }
  FUZZ_CHECK(joined == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::vector<std::string> args = {"job", std::string(15, 'x') + static_cast<char>(data[0]),
                                         std::string(14, 'x') + static_cast<char>(data[1])};
  const billprint::JobArguments job = billprint::ReadCommandLine(args);
  const billprint::JobLines lines =
      billprint::JobLines::FromText(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));

  billprint::StatementData statement;
  billprint::ReportParameters parameters;
  parameters.jobLines = &lines;
  parameters.delimiter = job.delimiter;
  parameters.quote = job.quote;
  statement.SetParameters(parameters);
  statement.FindHeaderRecord();
  const std::int32_t header = statement.FHeaderLineIndex;
  FUZZ_CHECK(header == 0 || (header >= 4 && header < lines.LineCount()));
  FUZZ_CHECK(header == 0 || lines.Line(header)[1] == '1');
  for (std::int32_t i = 4; i < header; ++i)
    FUZZ_CHECK(lines.Line(i).size() < 2 || lines.Line(i)[1] != '1');

  FuzzLabel zip(78), address1(92), address2(106), address3(121), name1(136), name2(151);
  const billprint::MailingBlockLabels labels{&zip, &address1, &address2, &address3, &name1, &name2};
  const std::string_view line = statement.JobLine(header);
  int previousNumber = 0;
  bool lastSeen = false;
  const auto mapping = [&](int number, std::string_view value) {
    FUZZ_CHECK(number != 4 && number != 5 && number != 6);
    FUZZ_CHECK(number > previousNumber);
    previousNumber = number;
    FUZZ_CHECK(value.size() <= line.size());
    FUZZ_CHECK(HoldsNoQuote(value, job.quote[0]));
  };
  const auto lastField = [&](std::string_view value) {
    FUZZ_CHECK(!lastSeen);
    lastSeen = true;
    FUZZ_CHECK(value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
    FUZZ_CHECK(value.size() < line.size());
  };
  statement.SplitHeaderRecord(line, labels, mapping, lastField);

  // The same split without the mailing block: numbers run 1, 2, 3, ... and
  // fields 4 to 6 show themselves.
  int expectedNumber = 1;
  std::string name;
  std::string address;
  bool haveName = false;
  bool haveAddress = false;
  billprint::SplitHeaderFields(line, job.delimiter, job.quote,
                               [&](int number, std::string_view value) {
                                 FUZZ_CHECK(number == expectedNumber++);
                                 if (number == 4) {
                                   name = value;
                                   haveName = true;
                                 }
                                 if (number == 5) {
                                   haveAddress = true;
                                   for (const char byte : value) {
                                     if (byte != ' ') address += byte;
                                   }
                                 }
                               },
                               {});
  billprint::WrappingSurface& surface = statement.MemoText();
  if (haveAddress) {
    // The address was the last text wrapped; its labels show its first lines.
    CheckDisplayLines(surface, address);
    FUZZ_CHECK(address1.caption_ == surface.Line(0));
    FUZZ_CHECK(address2.caption_ == surface.Line(1));
    FUZZ_CHECK(address3.caption_ == surface.Line(2));
    const int used = surface.LineCount() < 3 ? surface.LineCount() : 3;
    const FuzzLabel& lastAddress = used == 1 ? address1 : used == 2 ? address2 : address3;
    FUZZ_CHECK(name1.Top() == lastAddress.Top() + lastAddress.Height() + 1);
    FUZZ_CHECK(name2.Top() == name1.Top() + name1.Height() + 1);
  } else {
    FUZZ_CHECK(name1.Top() == 136 && name2.Top() == 151);
    if (haveName) CheckDisplayLines(surface, name);
  }
  if (haveName) {
    billprint::WrappingSurface nameSurface;
    nameSurface.Add(name);
    CheckDisplayLines(nameSurface, name);
    FUZZ_CHECK(name1.caption_ == nameSurface.Line(0));
    FUZZ_CHECK(name2.caption_ == nameSurface.Line(1));
  }
  return 0;
}
