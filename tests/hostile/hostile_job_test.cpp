// SPDX-License-Identifier: Apache-2.0
// Hostile job files through the real job run: the job file is read from disk,
// its layout kind chosen, the layout's report created and run to pages, and
// every page written as JSON, as the launcher and the render program do. Each
// case runs in a child process with a time limit, so a crash or a hang fails
// its row instead of the whole suite. Every row must give the statement, a
// clear error, or nothing (a kind that names no layout), and on every error
// the job file must still be there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/billprint_error.h"
#include "engine/page_json.h"
#include "job/job_run.h"
#include "tests/hostile/child_run.h"
#include "tests/hostile/job_texts.h"

namespace billprint::hostile {
namespace {

namespace fs = std::filesystem;

// It is long long so that products such as 64 * kMiB have the type of the memory figures they are
// compared with.
constexpr long long kMiB = 1 << 20;

// Steps from one sequence to the next: the lead byte gives the length, and each byte after it must
// have the form 10xxxxxx. An empty text passes.
bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot start a sequence: a continuation byte (0x80 to 0xBF), 0xC0
    // and 0xC1, or anything above 0xF4. For example E4 B8 AD starts with 0xE4 and so takes 3
    // bytes.
    std::size_t length = byte < 0x80                    ? 1
                         : byte >= 0xC2 && byte <= 0xDF ? 2
                         : byte >= 0xE0 && byte <= 0xEF ? 3
                         : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                        : 0;
    // Must come before the loop below, which reads text[i + k] without a bounds check; a sequence
    // cut off by the end of the text fails here.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) return false;
    }
    i += length;
  }
  return true;
}

// What the child learns of one job run, as texts.
std::map<std::string, std::string> RunJobFile(const std::string& path,
                                              const std::vector<std::string>& extraArgs) {
  // The test reads this map back as the child's values, so counts and flags are turned into text
  // too.
  std::map<std::string, std::string> seen;
  // These live outside the try block because the line sizes are read from memoContent after RunJob
  // has returned or thrown.
  JobLines memoContent;
  WrappingSurface memoText;
  std::string delimiter;
  std::string quote;
  long long pages = 0;
  bool jsonOk = true;

  // Shared by printing and preview, so both count pages, check the JSON and record the tables in
  // the same way. The tables are read after Run. If Run throws, their keys stay missing from the
  // map.
  const auto runReport = [&](StatementReport& report) {
    // A fixed date keeps the pages independent of the day the test runs.
    report.FPrintDate = "20241127";
    // Each page gets a stream and writer of its own, so the JSON of earlier pages is not kept in
    // memory. One page that is not UTF-8 makes jsonOk false for the rest of the run.
    report.Run([&](Page& page) {
      ++pages;
      std::ostringstream json;
      PageJsonWriter writer(json, report.Title());
      writer.WritePage(page);
      writer.Finish();
      jsonOk = jsonOk && IsUtf8(json.str());
    });
    // A table that was never created counts as 0 records, the same as an empty one.
    seen["holdings"] =
        std::to_string(report.FHoldingsTable ? report.FHoldingsTable->RecordCount() : 0);
    seen["trades"] = std::to_string(report.FTradesTable ? report.FTradesTable->RecordCount() : 0);
    // Records the columns of the first record alone, under keys such as "trade.2". With no table
    // or no records the keys are absent, and a row that expects one of them fails.
    for (const auto& [prefix, table] : {std::pair{"holding.", report.FHoldingsTable.get()},
                                        std::pair{"trade.", report.FTradesTable.get()}}) {
      if (table == nullptr || table->RecordCount() == 0) continue;
      for (int column = 1; column <= RecordTable::kColumnCount; ++column) {
        seen[prefix + std::to_string(column)] = std::string(table->Cell(0, column));
      }
    }
  };
  JobRunPlatform platform;
  // Printing calls AfterPrint once the report has run; preview does not.
  platform.print = [&](StatementReport& report) {
    runReport(report);
    report.AfterPrint();
  };
  platform.preview = runReport;

  std::vector<std::string> args = {path};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  try {
    const JobRunEnding outcome =
        RunJob(args, LauncherData{memoContent, memoText, delimiter, quote}, platform);
    // These texts are what the rows list in results, so a change here must be made in the table
    // too.
    seen["result"] = outcome == JobRunEnding::NoLayout ? "no layout" : "printed";
  } catch (const BillprintError& error) {
    // The prefix "error: " is what the test takes for a clear error, which must leave the job file
    // in place.
    seen["result"] = std::string("error: ") + error.what();
  } catch (const std::exception& error) {
    // No row lists a result with this prefix, so another kind of exception fails the row.
    seen["result"] = std::string("unexpected exception: ") + error.what();
  }
  // Counted even when the run ended in an error, so this may be the number of pages made before
  // it.
  seen["pages"] = std::to_string(pages);
  seen["json"] = jsonOk ? "utf-8" : "not utf-8";
  for (int line = 4; line < 8; ++line) {
    seen["line" + std::to_string(line) + ".size"] = std::to_string(memoContent.Line(line).size());
  }
  // Looked up after RunJob has ended, so it shows what the run did with its input.
  seen["job file"] = fs::exists(path) ? "kept" : "deleted";
  return seen;
}

// One row of the table: how to make the job file, which endings are accepted and what else must be
// seen. The memory limits come last and default to 0, which means unchecked, so most rows leave
// them out.
struct HostileCase {
  const char* name;
  // Writes the job file at the path.
  std::function<void(const std::string& path)> make;
  // "printed", "no layout" or "error: <message>"; any of them when several.
  std::set<std::string> results;
  // Further things the child must have seen (see RunJobFile).
  std::map<std::string, std::string> expected;
  // When set: the peak memory growth stays below this many times the file's
  // size plus 16 MiB (builds without AddressSanitizer only).
  double memoryFactor = 0;
  // For a sparse file, where a multiple of the file's size would allow far too much: even a factor
  // of 1 would permit 1 GiB.
  long long memoryLimitBytes = 0;  // or below this fixed amount
};

// The text is held in the row for as long as the table lives. Binary mode and the string's own
// length let CR, LF and NUL bytes reach the file unchanged, and the temporary stream is closed
// before the caller asks for the file's size.
std::function<void(const std::string&)> Text(std::string text) {
  return [text = std::move(text)](const std::string& path) {
    std::ofstream(path, std::ios::binary) << text;
  };
}

// The same for a large text, built only when its row runs.
std::function<void(const std::string&)> Built(std::string (*build)()) {
  // Takes a plain function pointer, so the lambdas in the table cannot capture anything. The built
  // text is freed once it is written.
  return [build](const std::string& path) { std::ofstream(path, std::ios::binary) << build(); };
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// One character of two bytes, used to place a lead byte exactly on a length limit.
const std::string kZhong = "\xD6\xD0";  // 中
// Opens a transaction record and its second field in 5 bytes; the row adds the value, the closing
// quote and the line end.
const std::string kHeadTrade = "\"3\",\"";
const std::string kCapacity = "error: Text exceeds memo capacity";
// Records of type '2' and type '3' fill different tables, so the same 41st field gives a different
// message for each.
const std::string kHoldings41 = "error: mdtTemp2: Field 'c_col41' not found";
const std::string kTrades41 = "error: mdtTemp3: Field 'c_col41' not found";

// The records must bring their own CR LF, as nothing is added after them.
std::string Statement(const std::string& records, const std::string& kind = "1") {
  return ControlLines(kind) + HeaderRecord() + records;
}

// Finds the second transaction by searching again from just past the first "3". Offset 6 in
// "3","v2" falls between v and 2, so the NUL lands inside the second field. The row expects 2 of
// the 3 transactions: the one with the NUL still counts, the one after it does not.
std::string WithNulInsideThirdRecord() {
  std::string text = SmallStatement();
  const std::size_t second = text.find("\"3\"", text.find("\"3\"") + 1);
  return text.insert(second + 6, 1, '\0');
}

// truncate lengthens the small statement to 2^30 bytes without writing them; the added part reads
// as NUL bytes. The function returns void because ASSERT_EQ needs that.
void MakeSparseGiB(const std::string& path) {
  std::ofstream(path, std::ios::binary) << SmallStatement();
  ASSERT_EQ(::truncate(path.c_str(), 1LL << 30), 0);
}

// Each record is 26 bytes, so the file is a little over 26,000,000 bytes.
std::string MillionRecords() {
  std::string records = Repeat("\"3\",\"20241127\",\"1000.00\"\r\n", 1000000);
  return Statement(records);
}

// Keys in a row's expected map are those RunJobFile sets. The garbage rows accept several endings
// because random bytes may or may not form a record with too many fields, but their fixed seeds
// give the same bytes in each run.
const std::vector<HostileCase>& Cases() {
  // The long rows rest on two limits, 4096 bytes for a line and 300 for a value, and a two-byte
  // character that would cross one is dropped whole. The 5 bytes of kHeadTrade and 4090 letters
  // put the lead byte at 4096, so the line ends at 4095. After 299 letters the lead byte would be
  // the value's 300th, so 299 remain. A value made of two-byte characters keeps 150 of them.
  static const std::vector<HostileCase> cases = {
      {"empty file", Text(""), {"no layout"}, {{"job file", "deleted"}}},
      {"only line ends", Text(Repeat("\r\n", 1000) + Repeat("\n\r", 1000)), {"no layout"}, {}},
      {"NUL as the first byte", Text(std::string(1, '\0') + SmallStatement()), {"no layout"}, {}},
      {"NUL right after the layout kind",
       Text("1" + std::string(1, '\0') + SmallStatement()),
       {"printed"},
       {{"holdings", "0"}, {"trades", "0"}, {"pages", "1"}}},
      {"NUL inside the second transaction",
       Text(WithNulInsideThirdRecord()),
       {"printed"},
       {{"holdings", "2"}, {"trades", "2"}, {"job file", "deleted"}}},
      {"sparse file of 1 GiB", MakeSparseGiB, {kCapacity}, {{"job file", "kept"}}, 0, 64 * kMiB},
      {"line of 5,000 bytes",
       Text(Statement(kHeadTrade + std::string(5000, 'a') + "\",\"x\"\r\n")),
       {"printed"},
       {{"line5.size", "4096"}, {"trade.2", std::string(300, 'a')}, {"trade.3", ""}}},
      {"line of 1,000,000 bytes",
       Built([] { return Statement(kHeadTrade + Repeat(kZhong, 499998) + "\"\r\n"); }),
       {"printed"},
       {{"line5.size", "4095"}, {"trade.2", Repeat(kZhong, 150)}}},
      {"lead byte at the end of a line",
       Text(Statement("\"3\",\"A\",\"B\x81\r\n")),
       {"printed"},
       {{"trade.2", "A"}, {"trade.3", "B"}, {"json", "utf-8"}}},
      {"lead byte before a delimiter",
       Text(Statement("\"3\",\"A\x81,\"B\",\"C\"\r\n")),
       {"printed"},
       {{"trade.2", "A\x81,\"B"}, {"trade.3", "C"}, {"json", "utf-8"}}},
      {"lead byte before the 300th byte of a value",
       Text(Statement(kHeadTrade + std::string(299, 'a') + kZhong + "\"\r\n")),
       {"printed"},
       {{"trade.2", std::string(299, 'a')}}},
      {"lead byte before the 4096th byte of a line",
       Text(Statement(kHeadTrade + std::string(4090, 'a') + kZhong + "\"\r\n")),
       {"printed"},
       {{"line5.size", "4095"}}},
      {"bytes 0x80 and 0xFF",
       Text(Statement("\"3\",\"\x80\xFF\",\"\xFF\x80\xFF\"\r\n")),
       {"printed"},
       {{"trade.2", "\x80\xFF"}, {"trade.3", "\xFF\x80\xFF"}, {"json", "utf-8"}}},
      {"invalid GBK in the header record, pre-printed form",
       Text(ControlLines("0") + "\"1\",\"\x81\",\"\xFF\",\"\x80\x81\",\"\x81\"\r\n"),
       {"printed"},
       {{"json", "utf-8"}}},
      {"invalid GBK in the header record, fund account",
       Text(ControlLines("2") + "\"1\",\"\x81\",\"\xFF\",\"\x80\x81\",\"\x81\"\r\n"),
       {"printed"},
       {{"json", "utf-8"}}},
      {"byte-order mark",
       Text("\xEF\xBB\xBF" + SmallStatement()),
       {"no layout"},
       {{"job file", "deleted"}}},
      {"record of 1 field",
       Text(Statement("\"3\"\r\n")),
       {"printed"},
       {{"trades", "1"}, {"trade.1", "\"3"}, {"trade.2", ""}}},
      {"record of 40 fields",
       Text(Statement(TableRecord('3', 40))),
       {"printed"},
       {{"trade.40", "v40"}}},
      {"record of 41 fields",
       Text(Statement(TableRecord('2', 41))),
       {kHoldings41},
       {{"job file", "kept"}}},
      {"record of 100,000 fields",
       Built([] { return Statement(TableRecord('3', 100000)); }),
       {kTrades41},
       {{"job file", "kept"}, {"line5.size", "4096"}}},
      {"1,000,000 records", Built(MillionRecords), {"printed"}, {{"trades", "1000000"}}, 6.0},
      {"binary garbage",
       Built([] { return Garbage(kMiB, 1); }),
       {"no layout", "printed", kHoldings41, kTrades41},
       {}},
      {"binary garbage, fund transaction",
       Built([] { return ControlLines("1") + Garbage(kMiB, 2); }),
       {"printed", kHoldings41, kTrades41},
       {}},
      {"binary garbage, pre-printed form",
       Built([] { return ControlLines("0") + Garbage(kMiB, 3); }),
       {"printed", kHoldings41, kTrades41},
       {}},
      {"binary garbage, fund account",
       Built([] { return ControlLines("2") + Garbage(kMiB, 4); }),
       {"printed", kHoldings41, kTrades41},
       {}},
      {"garbage lines of a holding's record type",
       Text(Statement(Repeat("\"2\"" + Garbage(200, 5) + "\r\n", 50), "2")),
       {"printed", kHoldings41},
       {}},
  };
  return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileCase. Without it a failure would show the row as raw bytes.
void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.name; }

// Gives each test an empty folder and removes it afterwards. The process id in its name keeps test
// programs running at the same time apart; tests within one process run in turn and reuse the
// name.
class HostileJobFile : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("billprint-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(HostileJobFile, GivesTheStatementAClearErrorOrNothing) {
  const HostileCase& row = GetParam();
  const std::string path = (dir_ / "job.txt").string();
  row.make(path);
  // Taken before the run, since a run without an error deletes the file.
  const long long fileBytes = static_cast<long long>(fs::file_size(path));

  const ChildReport child = RunInChild([&] { return RunJobFile(path, {}); }, 300);
  // A child that crashed or ran out of time has no result to read, so the test stops here, before
  // at() could throw.
  ASSERT_TRUE(child.finished) << child.failure;
  const std::map<std::string, std::string>& seen = child.values;
  const std::string& result = seen.at("result");
  EXPECT_TRUE(row.results.count(result) == 1) << "result: " << result;
  // rfind with position 0 tests for a prefix. The other branch also covers "no layout", where the
  // job file is deleted although nothing was printed.
  if (result.rfind("error: ", 0) == 0) {
    EXPECT_EQ(seen.at("job file"), "kept") << "a failed job must keep its file";
  } else {
    EXPECT_EQ(seen.at("job file"), "deleted");
    EXPECT_EQ(seen.at("json"), "utf-8");
  }
  // The JSON check passes when there were no pages at all, so a printed job must also show that it
  // made one.
  if (result == "printed") {
    EXPECT_NE(seen.at("pages"), "0");
  }
  for (const auto& [key, value] : row.expected) {
    const auto found = seen.find(key);
    // Stops before the missing entry would be dereferenced.
    ASSERT_NE(found, seen.end()) << key;
    EXPECT_EQ(found->second, value) << key;
  }
  // Recorded before the limits are checked, so the figures are in the test report even when a
  // limit is exceeded.
  RecordProperty("job_file_bytes", std::to_string(fileBytes));
  RecordProperty("peak_memory_growth_bytes", std::to_string(child.peakGrowthBytes));
  // AddressSanitizer's own bookkeeping adds memory, which would make these limits meaningless.
  if (!BuiltWithAddressSanitizer()) {
    if (row.memoryFactor > 0) {
      // For the million records this allows 6 times about 26 MB plus 16 MiB, roughly 173 MB.
      EXPECT_LT(
          child.peakGrowthBytes,
          static_cast<long long>(row.memoryFactor * static_cast<double>(fileBytes)) + 16 * kMiB)
          << "for a job file of " << fileBytes << " bytes";
    }
    if (row.memoryLimitBytes > 0) {
      EXPECT_LT(child.peakGrowthBytes, row.memoryLimitBytes);
    }
  }
}

// GoogleTest accepts only letters, digits and underscores here and needs distinct names. Each run
// of other characters becomes one underscore, so "line of 5,000 bytes" gives line_of_5_000_bytes;
// two rows that differ only in punctuation would clash.
std::string RowName(const ::testing::TestParamInfo<HostileCase>& info) {
  std::string name;
  for (const char byte : std::string(info.param.name)) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9')) {
      name += byte;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileJobFile, ::testing::ValuesIn(Cases()), RowName);

}  // namespace
}  // namespace billprint::hostile
