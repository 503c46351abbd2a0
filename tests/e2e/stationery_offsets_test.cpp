// SPDX-License-Identifier: Apache-2.0
// Printer offsets for pre-printed stationery, end to end: the real billprint
// prints into the tests' private print server (queue "pdffile") with a
// printers.conf of the test's own, and what the queue received is compared,
// word by word (pdftotext -bbox), with billprint-render's unmoved PDF.
// The queue's job options in the same file reach the server with the job
// (ipptool reads them back), or, unsupported, fail the job before anything
// is sent.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/print_server.h"
#include "tests/e2e/program_run.h"

namespace billprint::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kBillprint = BILLPRINT_PROGRAM;
const std::string kRender = BILLPRINT_RENDER;
const fs::path kExamples = BILLPRINT_EXAMPLES;

constexpr double kPointsPerTenth = 72.0 / 254.0;
// pdftotext writes six decimals; a moved word lands within this of its place.
constexpr double kExact = 0.01;                 // points
constexpr double kTenthOfMm = kPointsPerTenth;  // 0.1 mm in points

struct Word {
  double x = 0, y = 0;  // top-left, points
  std::string text;
};

std::vector<Word> PdfWords(const std::string& pdf) {
  const std::string bbox = ReadCommand("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator();
       ++it) {
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  }
  return words;
}

// Every word of printed at its place in unmoved, moved by (dx, dy) tenths.
void ExpectMoved(const std::vector<Word>& printed, const std::vector<Word>& unmoved, int dx,
                 int dy) {
  ASSERT_EQ(printed.size(), unmoved.size());
  ASSERT_FALSE(printed.empty());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(printed[i].text, unmoved[i].text) << "word " << i;
    EXPECT_NEAR(printed[i].x - unmoved[i].x, dx * kPointsPerTenth, kExact) << printed[i].text;
    EXPECT_NEAR(printed[i].y - unmoved[i].y, dy * kPointsPerTenth, kExact) << printed[i].text;
  }
}

class StationeryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsRunning()) << "no print server in " << server_.Dir();
    dir_ = fs::temp_directory_path() /
           ("billprint-stationery-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "runtime");
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    job_ = (dir_ / "job.txt").string();
    settings_ = (dir_ / "printers.conf").string();
    namedSettings_ = settings_;
    ASSERT_TRUE(server_.WaitUntilIdle());
    jobsBefore_ = server_.JobCount();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteSettings(const std::string& text) const { std::ofstream(settings_) << text; }

  // billprint headless on the tests' server and its default queue, with the
  // test's settings file.
  ProgramResult Billprint(const std::vector<std::string>& args) const {
    return RunProgram(kBillprint, args,
                      {{"CUPS_SERVER", server_.Socket()},
                       {"DISPLAY", std::nullopt},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"QT_QPA_PLATFORM", std::nullopt},
                       {"LPDEST", std::nullopt},
                       {"PRINTER", std::nullopt},
                       {"BILLPRINT_PRINTERS", namedSettings_},
                       {"XDG_CONFIG_HOME", std::nullopt},
                       {"HOME", (dir_ / "home").string()},
                       {"XDG_RUNTIME_DIR", (dir_ / "runtime").string()}});
  }

  // billprint-render's PDF (never moved) of args.
  std::vector<Word> RenderedWords(std::vector<std::string> args) const {
    const std::string pdf = (dir_ / "rendered.pdf").string();
    args.insert(args.begin(), {"--pdf", pdf});
    const ProgramResult result = RunProgram(kRender, args,
                                            {{"QT_QPA_PLATFORM", "offscreen"},
                                             {"BILLPRINT_PRINTERS", settings_},
                                             {"HOME", (dir_ / "home").string()}});
    EXPECT_EQ(result.status, 0) << result.standardError;
    return PdfWords(pdf);
  }

  // Prints args and returns the words of what the queue received.
  std::vector<Word> PrintedWords(const std::vector<std::string>& args) {
    const ProgramResult result = Billprint(args);
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(server_.JobCount() - jobsBefore_, 1);
    EXPECT_TRUE(server_.WaitUntilIdle());
    return PdfWords(server_.PrintedPdf());
  }

  PrintServer server_{BILLPRINT_CUPS_DIR};
  fs::path dir_;
  std::string job_;
  std::string settings_;
  std::optional<std::string> namedSettings_;  // BILLPRINT_PRINTERS: settings_ unless cleared
  int jobsBefore_ = 0;
  static inline int runs_ = 0;
};

constexpr const char* kFormQueue =
    "[pdffile]\n"
    "offset-x-mm = 1.5\n"
    "offset-y-mm = -0.8\n";

struct ShiftCase {
  const char* name;
  const char* example;
  std::string settings;
  int dx, dy;  // tenths of a millimetre
};

void PrintTo(const ShiftCase& c, std::ostream* out) { *out << c.name; }

class StationeryShiftTest : public StationeryTest,
                            public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(StationeryShiftTest, EveryItemOfThePrintedStatementMovesByTheQueuesOffset) {
  const ShiftCase& c = GetParam();
  WriteSettings(c.settings);
  const std::vector<Word> unmoved = RenderedWords({(kExamples / c.example).string()});
  fs::copy_file(kExamples / c.example, job_);
  const std::vector<Word> printed = PrintedWords({job_});
  EXPECT_FALSE(fs::exists(job_));
  ExpectMoved(printed, unmoved, c.dx, c.dy);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StationeryShiftTest, ::testing::Values(
    ShiftCase{"FormOnItsQueue",        "preprinted-form.job",  kFormQueue, 15, -8},
    ShiftCase{"Layout1NotNamed",       "fund-transaction.job", kFormQueue, 0, 0},
    ShiftCase{"Layout1Named",          "fund-transaction.job",
              std::string(kFormQueue) + "layouts = 0,1\n", 15, -8},
    ShiftCase{"AnotherQueuesSection",  "preprinted-form.job",
              "[office]\noffset-x-mm = 1.5\noffset-y-mm = -0.8\n", 0, 0},
    ShiftCase{"EmptyFile",             "preprinted-form.job",  "", 0, 0},
    ShiftCase{"DefaultSection",        "preprinted-form.job",
              "[default]\noffset-x-mm = -2\noffset-y-mm = 3.4\n", -20, 34},
    ShiftCase{"ByteOrderMark",         "preprinted-form.job",
              std::string("\xEF\xBB\xBF") + kFormQueue, 15, -8}),
    [](const ::testing::TestParamInfo<ShiftCase>& param) { return param.param.name; });
// clang-format on

struct MistakeCase {
  const char* name;
  const char* settings;
  const char* where;  // after "billprint: Printer settings FILE, "
};

void PrintTo(const MistakeCase& c, std::ostream* out) { *out << c.name; }

class StationeryMistakeTest : public StationeryTest,
                              public ::testing::WithParamInterface<MistakeCase> {};

// A form printed at the wrong place is spoiled: a setting that cannot be
// used prints nothing, says where it is, and keeps the job file.
TEST_P(StationeryMistakeTest, NamesFileLineAndKeyAndPrintsNothing) {
  const MistakeCase& c = GetParam();
  WriteSettings(c.settings);
  const std::string expected = "billprint: Printer settings " + settings_ + ", " + c.where;
  for (const bool alignmentPage : {false, true}) {
    if (!alignmentPage) fs::copy_file(kExamples / "preprinted-form.job", job_);
    const ProgramResult result =
        Billprint(alignmentPage ? std::vector<std::string>{"--alignment-page"}
                                : std::vector<std::string>{job_});
    EXPECT_EQ(result.status, 1) << result.standardError;
    EXPECT_EQ(result.standardError.rfind(expected, 0), 0u) << result.standardError;
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
        << result.standardError;
  }
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_EQ(server_.JobCount(), jobsBefore_);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StationeryMistakeTest, ::testing::Values(
    MistakeCase{"OutOfRange",  "[pdffile]\noffset-x-mm = 1.5\n\noffset-y-mm = 25\n",
                "line 4: key offset-y-mm: \"25\" is outside -20 to 20 mm"},
    MistakeCase{"NotANumber",  "[pdffile]\noffset-x-mm = left\n",
                "line 2: key offset-x-mm: \"left\" is not a number"},
    MistakeCase{"UnknownKey",  "; forms\n[pdffile]\noffset-x-mm = 1.5\noffset-y = -0.8\n",
                "line 4: key offset-y: unknown key"},
    MistakeCase{"OtherQueuesSection", "[pdffile]\n[office]\noffset-x-mm = 30\n",
                "line 3: key offset-x-mm: \"30\" is outside -20 to 20 mm"}),
    [](const ::testing::TestParamInfo<MistakeCase>& param) { return param.param.name; });
// clang-format on

TEST_F(StationeryTest, MissingNamedSettingsFilePrintsNothing) {
  fs::copy_file(kExamples / "preprinted-form.job", job_);
  const ProgramResult result = Billprint({job_});  // settings_ was never written
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "billprint: Printer settings " + settings_ +
                                      " cannot be read: No such file or directory\n");
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_EQ(server_.JobCount(), jobsBefore_);
}

// What stands at the user's place instead of a readable printers.conf.
struct UnreadableSettings {
  const char* name;
  void (*make)(const fs::path& at);
  const char* reason;  // after "cannot be read: "
};

void PrintTo(const UnreadableSettings& c, std::ostream* out) { *out << c.name; }

class StationeryUnreadableTest : public StationeryTest,
                                 public ::testing::WithParamInterface<UnreadableSettings> {};

// A printers.conf at the user's place that cannot be read is never passed
// over (the form would print unmoved): the job fails, is kept, and nothing
// is printed; a FIFO is refused without waiting for a writer.
TEST_P(StationeryUnreadableTest, FailsTheJobAndKeepsIt) {
  const UnreadableSettings& c = GetParam();
  namedSettings_ = std::nullopt;
  const fs::path user = dir_ / "home/.config/billprint/printers.conf";
  fs::create_directories(user.parent_path());
  c.make(user);
  const std::string expected =
      "billprint: Printer settings " + user.string() + " cannot be read: " + c.reason + "\n";
  for (const bool alignmentPage : {false, true}) {
    if (!alignmentPage) fs::copy_file(kExamples / "preprinted-form.job", job_);
    const ProgramResult result =
        Billprint(alignmentPage ? std::vector<std::string>{"--alignment-page"}
                                : std::vector<std::string>{job_});
    EXPECT_EQ(result.status, 1) << result.standardError;
    EXPECT_EQ(result.standardError, expected);
  }
  EXPECT_TRUE(fs::exists(job_));
  EXPECT_EQ(server_.JobCount(), jobsBefore_);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, StationeryUnreadableTest, ::testing::Values(
    UnreadableSettings{"DanglingLink",
                       [](const fs::path& at) {
                         fs::create_symlink("/nonexistent-share/printers.conf", at);
                       },
                       "No such file or directory (a link to /nonexistent-share/printers.conf)"},
    UnreadableSettings{"Folder", [](const fs::path& at) { fs::create_directory(at); },
                       "it is a folder, not a file"},
    UnreadableSettings{"Fifo", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); },
                       "it is a FIFO, not a regular file"},
    UnreadableSettings{"LinkLoop",
                       [](const fs::path& at) { fs::create_symlink(at.filename(), at); },
                       "Too many levels of symbolic links (a link to printers.conf)"}),
    [](const ::testing::TestParamInfo<UnreadableSettings>& param) { return param.param.name; });
// clang-format on

// The alignment page's names and the rulers' figures: everything but the
// note, whose lines say how the page was made.
bool IsFieldName(const std::string& text) {
  static const std::set<std::string> names = {
      "邮编",     "地址",     "姓名",     "投资者名称", "基金账号", "字段", "申请日期", "确认日期",
      "基金简称", "交易类型", "成交净值", "成交份额",   "成交金额", "第",   "列",       "销售机构"};
  return names.count(text) != 0;
}

std::vector<Word> BoxesAndRuler(const std::vector<Word>& words) {
  static const std::regex figure(R"(^\d+$)");
  std::vector<Word> kept;
  for (const Word& word : words) {
    // The rulers stand 10 mm in from the top and left edges (28 points).
    const bool rulerPlace = word.x < 55 || word.y < 48;
    if (IsFieldName(word.text) || (rulerPlace && std::regex_match(word.text, figure))) {
      kept.push_back(word);
    }
  }
  // In reading order by place, which a move keeps: the text extractor's own
  // order may interleave the left ruler's figures and the boxes' names
  // differently on a moved page.
  const auto line = [](const Word& w) { return std::lround(w.y * 10); };
  std::stable_sort(kept.begin(), kept.end(), [&](const Word& a, const Word& b) {
    return line(a) != line(b) ? line(a) < line(b) : a.x < b.x;
  });
  return kept;
}

struct DesignedPlace {
  const char* name;  // its first box: the first transaction row
  double xMm, yMm;
};

// Where layout "0" puts its values on the stationery, in millimetres.
const DesignedPlace kDesigned[] = {
    {"邮编", 23.8, 30.7},      {"投资者名称", 30.2, 77.7}, {"基金账号", 63.5, 106.6},
    {"确认日期", 33.1, 177.0}, {"申请日期", 19.8, 177.0},  {"销售机构", 171.2, 177.0},
};
constexpr double kNameInsetMm = 0.6;  // a name's distance from its box's corner

TEST_F(StationeryTest, AlignmentPageIsPrintedWithTheQueuesOffsets) {
  WriteSettings(kFormQueue);
  const std::vector<Word> unmoved = RenderedWords({"--alignment-page"});
  const std::vector<Word> printed = PrintedWords({"--alignment-page"});
  ExpectMoved(BoxesAndRuler(printed), BoxesAndRuler(unmoved), 15, -8);
  // The names at their boxes, the boxes at the layout's places moved by the
  // offsets.
  for (const DesignedPlace& place : kDesigned) {
    const auto word = std::find_if(printed.begin(), printed.end(),
                                   [&](const Word& w) { return w.text == place.name; });
    ASSERT_NE(word, printed.end()) << place.name;
    EXPECT_NEAR(word->x, (place.xMm + kNameInsetMm + 1.5) * 10 * kPointsPerTenth, kTenthOfMm)
        << place.name;
    EXPECT_NEAR(word->y, (place.yMm + kNameInsetMm - 0.8) * 10 * kPointsPerTenth, kTenthOfMm)
        << place.name;
  }
  // The corner says where the page went and how far it moved.
  std::string text;
  for (const Word& word : printed) text += word.text + " ";
  EXPECT_NE(text.find("printer pdffile: moved x +1.5 mm, y -0.8 mm"), std::string::npos) << text;
  EXPECT_NE(text.find("settings: " + settings_), std::string::npos) << text;
}

TEST_F(StationeryTest, AlignmentPageWithoutSettingsIsNotMoved) {
  // No file named, none in the test's home: none applies (unless the
  // machine has one of its own).
  if (fs::exists("/etc/billprint/printers.conf")) GTEST_SKIP() << "this machine has printers.conf";
  namedSettings_.reset();
  const std::vector<Word> unmoved = RenderedWords({"--alignment-page"});
  const std::vector<Word> printed = PrintedWords({"--alignment-page"});
  ExpectMoved(BoxesAndRuler(printed), BoxesAndRuler(unmoved), 0, 0);
}

using QueueOptionsTest = StationeryTest;

// "/tmp/x/cups.sock" as an ipp: URI's host.
std::string SocketHost(const std::string& socket) {
  std::string host;
  for (const char c : socket) host += c == '/' ? std::string("%2F") : std::string(1, c);
  return host;
}

// The attributes (name = value) the server holds for its latest job.
std::map<std::string, std::string> LatestJobAttributes(const PrintServer& server,
                                                       const fs::path& dir) {
  // "pdffile-12 user 1024 date": the highest number is the latest job.
  int latest = 0;
  static const std::regex jobLine(R"(^\S+-(\d+)\s.*)");
  std::istringstream jobs(
      ReadCommand("CUPS_SERVER='" + server.Socket() + "' lpstat -W all -o 2>/dev/null"));
  for (std::string line; std::getline(jobs, line);) {
    std::smatch match;
    if (std::regex_match(line, match, jobLine)) latest = std::max(latest, std::stoi(match[1]));
  }
  const fs::path test = dir / "get-job-attributes.test";
  std::ofstream(test) << "{\n"
                         "  OPERATION Get-Job-Attributes\n"
                         "  GROUP operation-attributes-tag\n"
                         "  ATTR charset attributes-charset utf-8\n"
                         "  ATTR naturalLanguage attributes-natural-language en\n"
                         "  ATTR uri printer-uri $uri\n"
                         "  ATTR integer job-id $job\n"
                         "  STATUS successful-ok\n"
                         "}\n";
  const std::string listing = ReadCommand("ipptool -tv -d job=" + std::to_string(latest) +
                                          " 'ipp://" + SocketHost(server.Socket()) +
                                          "/printers/pdffile' '" + test.string() + "' 2>/dev/null");
  std::map<std::string, std::string> attributes;
  static const std::regex attribute(R"(^\s+([a-z-]+) \([^)]*\) = (.*)$)");
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, attribute)) attributes[match[1]] = match[2];
  }
  return attributes;
}

TEST_F(QueueOptionsTest, TheQueuesOptionsReachTheServerWithTheJob) {
  WriteSettings(std::string(kFormQueue) +
                "sides = two-sided-long-edge\n"
                "media-source = manual\n"
                "copies = 2\n"
                "print-quality = normal\n");
  fs::copy_file(kExamples / "preprinted-form.job", job_);
  const ProgramResult result = Billprint({job_});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(server_.JobCount() - jobsBefore_, 1);
  EXPECT_TRUE(server_.WaitUntilIdle());
  const std::map<std::string, std::string> job = LatestJobAttributes(server_, dir_);
  EXPECT_EQ(job.count("sides") ? job.at("sides") : "", "two-sided-long-edge");
  EXPECT_EQ(job.count("media-source") ? job.at("media-source") : "", "manual");
  EXPECT_EQ(job.count("copies") ? job.at("copies") : "", "2");
  EXPECT_EQ(job.count("print-quality") ? job.at("print-quality") : "", "normal");
  EXPECT_EQ(job.count("media") ? job.at("media") : "", "A4");
}

TEST_F(QueueOptionsTest, WithoutOptionsTheJobIsOneSidedAndOneCopy) {
  WriteSettings(kFormQueue);
  fs::copy_file(kExamples / "preprinted-form.job", job_);
  const ProgramResult result = Billprint({job_});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_TRUE(server_.WaitUntilIdle());
  const std::map<std::string, std::string> job = LatestJobAttributes(server_, dir_);
  EXPECT_EQ(job.count("sides") ? job.at("sides") : "", "one-sided");
  EXPECT_EQ(job.count("copies") ? job.at("copies") : "1", "1");
}

// clang-format off
// A value the queue does not list among its supported ones: named by file,
// line and key with what the queue supports; the job is kept, nothing sent.
INSTANTIATE_TEST_SUITE_P(UnsupportedByTheQueue, StationeryMistakeTest, ::testing::Values(
    MistakeCase{"Tray", "[pdffile]\nsides = two-sided-long-edge\nmedia-source = tray-3\n",
                    "line 3: key media-source: the printer pdffile does not support \"tray-3\" "
                    "(it supports tray-1, manual)"},
    MistakeCase{"Quality", "[default]\nprint-quality = high\n",
                    "line 2: key print-quality: the printer pdffile does not support \"high\" "
                    "(it supports normal)"},
    MistakeCase{"Bin", "[pdffile]\n\noutput-bin = top\n",
                    "line 3: key output-bin: the printer pdffile does not support \"top\" "
                    "(it supports face-down)"}),
    [](const ::testing::TestParamInfo<MistakeCase>& param) { return param.param.name; });
// clang-format on

}  // namespace
}  // namespace billprint::e2e
