// SPDX-License-Identifier: Apache-2.0
// billprint-batch and billprint-check run as users run them, on real job
// files, with the PDFs they write read back by poppler.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "billprint_version.h"
#include "job/job_names.h"
#include "tests/billprint-batch/batch_test_support.h"
#include "tests/support/command_output.h"

// posix_spawn takes the child's environment as an argument. The declaration stands outside the
// namespaces because inside one it would name a different variable.
extern char** environ;

namespace billprint::testing {
namespace {

// Record('2', 3) gives "2","v","v": the type is the first field, and each later field holds the
// same value.
std::string Record(char type, int fields) {
  std::string line;
  for (int i = 1; i <= fields; ++i) {
    line += std::string(i > 1 ? "," : "") + "\"" + (i == 1 ? std::string(1, type) : "v") + "\"";
  }
  return line;
}

std::string JobText(const std::string& kind, const std::vector<std::string>& data) {
  std::string text = kind + "\r\n0\r\n\r\n\r\n";
  for (const std::string& line : data) text += line + "\r\n";
  return text;
}

TEST(BillprintBatch, BrokenJobsAmongGoodOnesFailAloneAndNothingIsChanged) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 5);
  WriteFile(jobs.File("fields-41.job"), JobText("1", {Record('1', 40), Record('2', 41)}));
  WriteFile(jobs.File("kind-3.job"), JobText("3", {Record('1', 40)}));
  WriteFile(jobs.File("notes.txt"), "not a job");  // a folder stands for its *.job files
  const std::string before = ReadFile(jobs.File("fields-41.job"));

  // The folder gives the five good jobs, fields-41 and kind-3. The missing job has to be named by
  // itself, since listing a folder cannot turn it up.
  const CommandResult run =
      RunCommand(kBatch, {"--out", out.Path(), "--jobs", "2", "--date", "20261215", "--report", "-",
                          jobs.Path(), jobs.File("missing.job")});
  EXPECT_EQ(run.status, 3) << run.err;  // the run went through; some jobs failed
  const auto report = ReportByJob(run.out);
  // Five good jobs, fields-41, kind-3 and missing.job make 8 lines. The file notes.txt gets none.
  ASSERT_EQ(report.size(), 8u) << run.out;
  for (int i = 1; i <= 5; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "acct-%04d", i);
    EXPECT_TRUE(Has(report.at(std::string(name) + ".job"), R"("status": "printed", "pages": 2)"));
    EXPECT_EQ(PdfPageCount(out.File(std::string(name) + ".pdf")), 2);
  }
  EXPECT_TRUE(Has(report.at("fields-41.job"), R"("status": "failed")"));
  EXPECT_TRUE(Has(report.at("fields-41.job"),
                  R"("message": "line 5: holding record has 41 fields, more than 40 )"
                  R"x((mdtTemp2: Field 'c_col41' not found)")x"))
      << report.at("fields-41.job");
  EXPECT_TRUE(Has(report.at("kind-3.job"), R"("status": "no-layout")"));
  EXPECT_TRUE(Has(report.at("missing.job"), R"("status": "failed")"));
  // The two failures are fields-41 and missing.job. A job without a layout is counted apart from
  // them.
  EXPECT_TRUE(Has(run.err, "8 jobs: 5 printed, 0 skipped, 2 failed, 1 no layout")) << run.err;
  EXPECT_FALSE(FileExists(out.File("fields-41.pdf")));
  EXPECT_FALSE(FileExists(out.File("kind-3.pdf")));
  EXPECT_TRUE(HiddenNames(out).empty());
  EXPECT_EQ(ReadFile(jobs.File("fields-41.job")), before);
  // The same number as the report lines but not the same files: notes.txt is in the folder and
  // missing.job is not.
  EXPECT_EQ(jobs.Names().size(), 8u);  // nothing deleted or added
}

// A job that names no layout (a kind "7", a line 0 behind a UTF-8 byte order
// mark) fails nothing: the run ends 0. It is named on standard error with its
// reason, and its report line has no PDF.
TEST(BillprintBatch, JobsNamingNoLayoutAreNamedAndHaveNoPdf) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 1);
  WriteFile(jobs.File("kind-7.job"), JobText("7", {Record('1', 40)}));
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows, so a "1" written directly behind it would become part of the escape.
  WriteFile(jobs.File("bom.job"), JobText("\xEF\xBB\xBF"
                                          "1",
                                          {Record('1', 40)}));
  const CommandResult run = RunCommand(kBatch, {"--out", out.Path(), "--jobs", "1", "--date",
                                                "20261215", "--report", "-", jobs.Path()});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto report = ReportByJob(run.out);
  ASSERT_EQ(report.size(), 3u) << run.out;
  for (const char* job : {"kind-7.job", "bom.job"}) {
    // The three fields are matched as one piece, so their order in the report line is checked as
    // well.
    EXPECT_TRUE(Has(report.at(job), R"("pdf": null, "status": "no-layout", "pages": null)"))
        << report.at(job);
  }
  EXPECT_TRUE(Has(report.at("acct-0001.job"), R"("status": "printed")"));
  // The raw string ends with a line break, so the message must stop right after the reason.
  EXPECT_TRUE(Has(run.err, "billprint-batch: " + jobs.File("kind-7.job") +
                               R"(: line 0 names no layout ("0", "1" or "2")
)")) << run.err;
  EXPECT_TRUE(Has(run.err, "billprint-batch: " + jobs.File("bom.job") +
                               ": line 0 begins with a byte order mark (job files are GBK text "
                               R"(without one), so it names no layout ("0", "1" or "2")
)")) << run.err;
  EXPECT_TRUE(Has(run.err, "3 jobs: 1 printed, 0 skipped, 0 failed, 2 no layout")) << run.err;
  EXPECT_FALSE(FileExists(out.File("kind-7.pdf")));
  EXPECT_FALSE(FileExists(out.File("bom.pdf")));
}

TEST(BillprintBatch, WritesTheBytesOfBillprintRender) {
  TempFolder out;
  // Both commands get the same date, so the date given to the statement cannot make the two files
  // differ.
  const CommandResult batch =
      RunCommand(kBatch, {"--out", out.Path(), "--date", "20261215", kExample});
  ASSERT_EQ(batch.status, 0) << batch.err;
  const CommandResult render =
      RunCommand(kRender, {"--date", "20261215", "--pdf", out.File("render.pdf"), kExample});
  ASSERT_EQ(render.status, 0) << render.err;
  // Apart from the creation date (in the document information and, tagged,
  // in its XMP metadata) and the document ID, which every document has of
  // its own.
  const auto withoutDateAndId = [](std::string pdf) {
    // The entries are removed whole from both files. A pattern that finds nothing leaves the text
    // as it is, so the XMP one does no harm in a file without that metadata. Everything else must
    // match byte for byte.
    pdf = std::regex_replace(pdf, std::regex(R"(/CreationDate ?\(D:[0-9Z+'-]*\))"), "");
    pdf =
        std::regex_replace(pdf, std::regex(R"(<xmp:CreateDate>[0-9TZ:+-]*</xmp:CreateDate>)"), "");
    return std::regex_replace(pdf, std::regex(R"(/ID ?\[<[0-9A-Fa-f]*> ?<[0-9A-Fa-f]*>\])"), "");
  };
  const std::string batchPdf = ReadFile(out.File("fund-transaction.pdf"));
  // Without this check two empty strings would compare as equal.
  ASSERT_FALSE(batchPdf.empty());
  // The comparison sits inside EXPECT_TRUE, so a difference does not pour two whole PDFs into the
  // test log.
  EXPECT_TRUE(withoutDateAndId(batchPdf) == withoutDateAndId(ReadFile(out.File("render.pdf"))));
}

// Starts the batch in the background.
pid_t Start(const std::vector<std::string>& args) {
  // The pointers borrow the characters of kBatch and args, which outlive the call to posix_spawn.
  // The list must end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(kBatch.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 of the child goes to /dev/null, so the summary of a background run does not mix
  // with the test's output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawn(&pid, kBatch.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The process belongs to the caller, which has to wait for it; otherwise it stays behind as a
  // zombie.
  return pid;
}

TEST(BillprintBatch, RunKilledMidwayResumesWhereItStopped) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 24);
  // One worker keeps the run slow enough to be caught between the third and the last of its 24
  // PDFs.
  const pid_t batch = Start({"--out", out.Path(), "--jobs", "1", jobs.Path()});
  ASSERT_GT(batch, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Ends at three PDFs or after 60 seconds. If time ran out, the check of done below fails the
  // test instead of letting it hang.
  while (CountPdfs(out) < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(batch, SIGKILL);  // no chance to tidy up
  int status = 0;
  // This reaps the batch itself. Its worker is not a child of the test and cannot be waited for,
  // hence the pause that follows.
  waitpid(batch, &status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its worker ends too
  // Counted after the pause, so a PDF that the worker still finished after the kill is included.
  // The numbers for the resume depend on this count.
  const int done = CountPdfs(out);
  ASSERT_GE(done, 3);
  ASSERT_LT(done, 24) << "the run ended before it was killed";
  for (const std::string& name : out.Names()) {
    // A visible name must mean a complete PDF, even after a kill that left no time for cleaning
    // up.
    if (name[0] != '.') {
      EXPECT_EQ(PdfPageCount(out.File(name)), 2) << "half file " << name;
    }
  }
  // What a worker killed outright would leave behind where the file system
  // cannot write a file without a name.
  std::string leftover = PartPathFor(out.Path(), "acct-0024.job");
  leftover.replace(leftover.size() - 6, 6, "Xy12Ab");
  // Just the first bytes of a PDF, under a hidden name. HiddenNames must be empty after the
  // resume, so the resume has to remove it.
  WriteFile(leftover, "%PDF-1.4\n");

  const CommandResult resume =
      RunCommand(kBatch, {"--out", out.Path(), "--report", "-", jobs.Path()});
  EXPECT_EQ(resume.status, 0) << resume.err;
  int skipped = 0;
  int printed = 0;
  for (const auto& [job, line] : ReportByJob(resume.out)) {
    skipped += Has(line, R"("status": "skipped")") ? 1 : 0;
    printed += Has(line, R"("status": "printed")") ? 1 : 0;
  }
  // If the kill left 3 PDFs, the resume must skip 3 jobs and print 21. Skipping more would lose
  // statements, and printing more would repeat finished work.
  EXPECT_EQ(skipped, done);
  EXPECT_EQ(printed, 24 - done);
  EXPECT_EQ(CountPdfs(out), 24);
  EXPECT_TRUE(HiddenNames(out).empty());
  for (const std::string& name : out.Names()) EXPECT_EQ(PdfPageCount(out.File(name)), 2) << name;

  // --force renders every job again.
  const CommandResult forced =
      RunCommand(kBatch, {"--out", out.Path(), "--force", "--report", "-", jobs.Path()});
  EXPECT_EQ(forced.status, 0);
  // The report has one line for each job, so 24 line breaks stand for 24 jobs.
  EXPECT_EQ(std::count(forced.out.begin(), forced.out.end(), '\n'), 24);
  EXPECT_FALSE(Has(forced.out, "skipped"));
}

// A PDF is written without a name until it is complete: the run removes no
// file it did not make (a job's PDF whose name looks like a part file, a
// user's file), only leftovers named as it names them; a job whose PDF name
// fits prints however long its name; --force replaces a PDF in one step,
// never writing into the old file.
TEST(BillprintBatch, PartFilesTakeNoNameFromAPdfOrAnotherFile) {
  TempFolder jobs;
  TempFolder out;
  // A name may have 255 bytes on the usual Linux file systems. The PDF's name fits with 250 + 4 =
  // 254, but a part name made from it, with a leading dot and ".pdf.part", would need 260. The job
  // can print only if no such name is needed.
  const std::string longStem(250, 'n');  // its PDF's name is 254 bytes
  // Its PDF is .x.pdf.part.pdf, a hidden name that contains the marks of a part file and yet is a
  // finished statement.
  WriteFile(jobs.File(".x.pdf.part.job"), ReadFile(kExample));
  WriteFile(jobs.File(longStem + ".job"), ReadFile(kExample));
  WriteFile(out.File(".notes.pdf.part.mine"), "keep");
  std::string leftover = PartPathFor(out.Path(), "gone.job");
  leftover.replace(leftover.size() - 6, 6, "Ab12Cd");
  // No job of this run is called gone.job, so the leftover must go even though its own job is not
  // being printed.
  WriteFile(leftover, "%PDF-1.4\n");

  const std::vector<std::string> args{"--out", out.Path(), "--report", "-", jobs.Path()};
  const CommandResult first = RunCommand(kBatch, args);
  EXPECT_EQ(first.status, 0) << first.out << first.err;
  for (const std::string& name : {std::string(".x.pdf.part"), longStem}) {
    // The [] of the map gives an empty line for a job that is not reported, so the check fails
    // with the output shown instead of throwing.
    EXPECT_TRUE(Has(ReportByJob(first.out)[name + ".job"], R"("status": "printed")")) << first.out;
    EXPECT_EQ(PdfPageCount(out.File(name + ".pdf")), 2) << name;
  }
  // The user's file also has ".pdf.part." in its name, but it must survive with its content, while
  // the leftover made above must be gone.
  EXPECT_EQ(ReadFile(out.File(".notes.pdf.part.mine")), "keep");
  EXPECT_FALSE(FileExists(leftover));

  const CommandResult second = RunCommand(kBatch, args);
  EXPECT_EQ(second.status, 0) << second.err;
  for (const std::string& name : {std::string(".x.pdf.part"), longStem}) {
    EXPECT_TRUE(Has(ReportByJob(second.out)[name + ".job"], R"("status": "skipped")"))
        << second.out;
    EXPECT_EQ(PdfPageCount(out.File(name + ".pdf")), 2) << name;
  }

  // A second name of the old PDF keeps the old bytes.
  const std::string old = ReadFile(out.File(".x.pdf.part.pdf"));
  // A hard link: both names lead to the same file. Writing into the old PDF would change what
  // "old" reads, whereas putting a new file at the PDF's name leaves it alone.
  ASSERT_EQ(link(out.File(".x.pdf.part.pdf").c_str(), out.File("old").c_str()), 0);
  std::vector<std::string> forced = args;
  // At the front, because args ends with the job folder and its options come in pairs.
  forced.insert(forced.begin(), "--force");
  const CommandResult third = RunCommand(kBatch, forced);
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_TRUE(Has(third.out, R"("status": "printed")")) << third.out;
  EXPECT_EQ(ReadFile(out.File("old")), old);
  EXPECT_EQ(PdfPageCount(out.File(".x.pdf.part.pdf")), 2);
  // An exact list: the user's file and the finished PDF with the odd name are the only hidden
  // entries, so the three runs left no part file.
  EXPECT_EQ(HiddenNames(out),
            (std::vector<std::string>{".notes.pdf.part.mine", ".x.pdf.part.pdf"}));
}

TEST(BillprintBatch, TwoJobsWritingOnePdfAreCaught) {
  TempFolder a;
  TempFolder b;
  TempFolder out;
  // One folder cannot hold two files of the same name, so two folders are used. Both jobs lead to
  // same.pdf in the one output folder.
  WriteFile(a.File("same.job"), ReadFile(kExample));
  WriteFile(b.File("same.job"), ReadFile(kExample));
  const CommandResult run = RunCommand(
      kBatch, {"--out", out.Path(), "--report", "-", a.File("same.job"), b.File("same.job")});
  // One of the two jobs prints and the other fails, which makes the status 3. The test leaves open
  // which of them wins.
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(Has(run.out, "printed"));
  EXPECT_TRUE(Has(run.out, "another job of this run writes the same PDF")) << run.out;
}

TEST(BillprintBatch, CheckFailsJobsThatWouldPrintPlaceholders) {
  TempFolder jobs;
  TempFolder out;
  std::string piped = ReadFile(kExample);
  // Swaps just the comma between two quoted fields for a pipe. Quotes and values stay, so the job
  // splits again as soon as the right delimiter is given.
  piped = std::regex_replace(piped, std::regex("\",\""), "\"|\"");
  WriteFile(jobs.File("pipes.job"), piped);
  const CommandResult unchecked = RunCommand(kBatch, {"--out", out.Path(), jobs.File("pipes.job")});
  EXPECT_EQ(unchecked.status, 0);  // renders the placeholders
  // The unchecked run has already left a PDF for this job. With --force the job is not skipped on
  // account of it and really goes through the check.
  const CommandResult checked = RunCommand(
      kBatch, {"--out", out.Path(), "--check", "--force", "--report", "-", jobs.File("pipes.job")});
  EXPECT_EQ(checked.status, 3);
  EXPECT_TRUE(Has(checked.out, R"("status": "failed")"));
  EXPECT_TRUE(Has(checked.out, "found by --check: line 4: header record does not split"))
      << checked.out;
  // The same file passes the check once the delimiter fits, so the failure above came from the
  // delimiter and not from the job's values.
  const CommandResult right = RunCommand(kBatch, {"--out", out.Path(), "--check", "--force",
                                                  "--delimiter", "|", jobs.File("pipes.job")});
  EXPECT_EQ(right.status, 0) << right.err;
}

TEST(BillprintBatch, JobPathsFromAListOrStandardInput) {
  TempFolder jobs;
  TempFolder out;
  const auto paths = GoodJobs(jobs, 3);
  // The list has an empty line, which must not become a job, and a Windows line ending, which must
  // not become part of the last path. That leaves two jobs.
  WriteFile(jobs.File("list"), paths[0] + "\n\n" + paths[2] + "\r\n");
  const CommandResult run =
      RunCommand(kBatch, {"--out", out.Path(), "--from", jobs.File("list"), "--report", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReportByJob(run.out).size(), 2u);
  EXPECT_EQ(CountPdfs(out), 2);
}

TEST(BillprintBatch, ShardsSplitTheJobsWithoutOverlap) {
  TempFolder jobs;
  TempFolder out;
  GoodJobs(jobs, 12);
  std::map<std::string, int> seen;
  // Shards are numbered from 0, so 0/3, 1/3 and 2/3 cover the run. They go one after the other
  // into the same folder.
  for (int shard = 0; shard < 3; ++shard) {
    const CommandResult run =
        RunCommand(kBatch, {"--out", out.Path(), "--shard", std::to_string(shard) + "/3",
                            "--report", "-", jobs.Path()});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& [job, line] : ReportByJob(run.out)) {
      // Were a job taken by two shards, the later one would find its PDF there and report it
      // skipped.
      EXPECT_TRUE(Has(line, "printed")) << line;
      ++seen[job];
    }
  }
  // Together with the loop below: no job was left out, and none was taken twice.
  EXPECT_EQ(seen.size(), 12u);
  for (const auto& [job, times] : seen) EXPECT_EQ(times, 1) << job;
}

// The value of a string field of a report line (no escapes in it).
std::string ReportField(const std::string& line, const std::string& field) {
  // The quotes around the name keep "job" from matching "job_bytes". The name goes into the
  // pattern unescaped, so it must hold no characters special to a regular expression. A field that
  // is missing or null gives a text like <no job>, which makes the caller's comparison fail
  // visibly.
  const std::regex value("\"" + field + "\": \"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(line, match, value) ? match[1].str() : "<no " + field + ">";
}

// A job that cannot be opened fails with billprint-render's words for it,
// the system's reason included, in billprint-batch (with and without
// --check) and in billprint-check.
TEST(BatchAndCheck, UnopenableJobsKeepTheSystemsReason) {
  TempFolder jobs;
  TempFolder out;
  WriteFile(jobs.File("plain.job"), ReadFile(kExample));
  // Two different reasons from the system: one name does not exist, while the other treats a
  // regular file as a folder.
  for (const std::string& job : {jobs.File("missing.job"), jobs.File("plain.job/inner.job")}) {
    SCOPED_TRACE(job);
    const CommandResult render = RunCommand(kRender, {"--json", out.File("x.json"), job});
    ASSERT_EQ(render.status, 1);
    const std::string prefix = "billprint-render: ";
    // rfind from position 0 asks whether the text begins with the prefix. The substr below relies
    // on it, hence the ASSERT.
    ASSERT_EQ(render.err.rfind(prefix, 0), 0u) << render.err;
    // Cuts the program's name in front and the line break at the end, leaving the bare message to
    // compare with those of the other two programs.
    const std::string message =
        render.err.substr(prefix.size(), render.err.size() - prefix.size() - 1);
    EXPECT_TRUE(Has(message, "Cannot open file " + job + ": ")) << message;
    for (const bool check : {false, true}) {
      std::vector<std::string> args{"--out", out.Path(), "--report", "-"};
      if (check) args.push_back("--check");
      args.push_back(job);
      const CommandResult batch = RunCommand(kBatch, args);
      EXPECT_EQ(batch.status, 3);
      // Reports are looked up by file name without the folder: missing.job or inner.job.
      const std::string line = ReportByJob(batch.out)[std::filesystem::path(job).filename()];
      EXPECT_TRUE(Has(line, "\"status\": \"failed\"")) << line;
      // With --check the message gets a prefix with the number of problems; the words after it
      // must stay the same.
      const std::string expected = check ? "1 problem found by --check: " + message : message;
      EXPECT_EQ(ReportField(line, "message"), expected) << line;
    }
    const CommandResult checked = RunCommand(kCheck, {job});
    // The status differs by program for the same cause: 1 from the checker for a job with
    // problems, 3 from the batch for a failed job.
    EXPECT_EQ(checked.status, 1);
    EXPECT_TRUE(Has(checked.out, job + ": unreadable: " + message + "\n")) << checked.out;
  }
}

// Turns "%D5" into the single byte 0xD5 and copies other characters as they are. A percent sign
// with fewer than two characters after it is copied too. Two characters that do not begin with a
// hex digit make stoi throw, so the text has to be properly encoded.
std::string PercentDecoded(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      bytes.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      // Passes over the two digits; the loop's own step passes over the percent sign.
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

// Job file names in the JSON of billprint-batch's report and of
// billprint-check --json: UTF-8 as it is; GBK (as the launcher's job files are
// often named) as its text, and any name that is not UTF-8 with its exact
// bytes beside it, so that a report line leads back to its files.
TEST(BatchAndCheck, JobNamesInJsonLeadBackToTheirFiles) {
  struct NameCase {
    const char* what;
    std::string stem;  // bytes
    std::string text;  // the "job" text of the stem (UTF-8)
    // True when the name is not UTF-8, so that the report must carry its exact bytes beside the
    // text.
    bool bytesField;
  };
  // Stem and text are equal only in the first row. In the last one each FF byte becomes the three
  // bytes EF BF BD, so the original name cannot be worked out from the text, and a reader has to
  // use the bytes field.
  const std::vector<NameCase> cases = {
      {"utf8", "\xE6\x9D\x8E\xE5\x9B\x9B", "\xE6\x9D\x8E\xE5\x9B\x9B", false},
      {"gbk", "\xD5\xC5\xC8\xFD", "\xE5\xBC\xA0\xE4\xB8\x89", true},
      {"neither", "a\xFF\xFF", "a\xEF\xBF\xBD\xEF\xBF\xBD", true},
  };
  for (const NameCase& row : cases) {
    SCOPED_TRACE(row.what);
    // New folders for each row keep the run to one job, so the whole output can be read as a
    // single report line.
    TempFolder jobs;
    TempFolder out;
    const std::string job = jobs.File(row.stem + ".job");
    WriteFile(job, ReadFile(kExample));
    const CommandResult batch =
        RunCommand(kBatch, {"--out", out.Path(), "--report", "-", jobs.Path()});
    EXPECT_EQ(batch.status, 0) << batch.err;
    const std::string line = batch.out;
    EXPECT_EQ(ReportField(line, "job"), jobs.Path() + "/" + row.text + ".job") << line;
    EXPECT_EQ(ReportField(line, "pdf"), out.Path() + "/" + row.text + ".pdf") << line;
    if (row.bytesField) {
      EXPECT_EQ(PercentDecoded(ReportField(line, "job_bytes")), job) << line;
      const std::string pdf = PercentDecoded(ReportField(line, "pdf_bytes"));
      EXPECT_EQ(pdf, out.File(row.stem + ".pdf"));
      // Opens the PDF by the path decoded from the report, not by the one the test built, as a
      // reader of the report would.
      EXPECT_EQ(PdfPageCount(pdf), 2);
    } else {
      // No field ending in _bytes may appear, neither for the job nor for the PDF, since the text
      // already is the exact name.
      EXPECT_FALSE(Has(line, "_bytes")) << line;
      EXPECT_EQ(PdfPageCount(out.File(row.stem + ".pdf")), 2);
    }

    const CommandResult check = RunCommand(kCheck, {"--json", job});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(ReportField(check.out, "job"), jobs.Path() + "/" + row.text + ".job") << check.out;
    if (row.bytesField) {
      EXPECT_EQ(PercentDecoded(ReportField(check.out, "job_bytes")), job) << check.out;
    } else {
      EXPECT_FALSE(Has(check.out, "_bytes")) << check.out;
    }
  }
}

// --report is an output like billprint-render's: a report that would
// overwrite a job of the run or a --from list, a symbolic link, a folder or a
// device is refused in render's words, before anything is written.
TEST(BillprintBatch, ReportPathsThatNoOutputTakesAreRefused) {
  struct ReportCase {
    const char* what;
    // Makes what the case needs in the job folder j; the report path and the
    // arguments after it.
    std::function<std::pair<std::string, std::vector<std::string>>(const std::string& j)> make;
    // A piece that must occur in the error; the path is left out where it changes with the
    // temporary folder.
    const char* message;  // render's words
  };
  // Kept outside the table because the checks after the loop join these words with full paths.
  const std::string overwrite = "an output would overwrite the job ";
  const std::string link = "it is a symbolic link (an output is never written through a link)";
  const std::vector<ReportCase> cases = {
      {"a_job_file",
       [](const std::string& j) {
         return std::pair{j + "/a.job", std::vector<std::string>{j + "/a.job"}};
       },
       "an output would overwrite the job file "},
      {"a_job_file_by_another_spelling",
       [](const std::string& j) {
         // The subfolder must exist for sub/../a.job to lead to a.job. Comparing the two paths as
         // plain text would miss that they are one file.
         std::filesystem::create_directory(j + "/sub");
         return std::pair{j + "/sub/../a.job", std::vector<std::string>{j + "/a.job"}};
       },
       "an output would overwrite the job file "},
      {"a_job_of_a_folder",
       [](const std::string& j) {
         // This file does not exist when the run starts, but its name ends in .job inside the job
         // folder, so a later run over the folder would take the report for a job.
         return std::pair{j + "/report.job", std::vector<std::string>{j}};
       },
       "an output would overwrite the job file "},
      {"the_job_list",
       [](const std::string& j) {
         WriteFile(j + "/list", j + "/a.job\n");
         return std::pair{j + "/list", std::vector<std::string>{"--from", j + "/list"}};
       },
       "an output would overwrite the job list "},
      {"a_symbolic_link",
       [](const std::string& j) {
         // The target is not there. Writing through the link would create it, and the check for
         // "target" below would notice.
         std::filesystem::create_symlink(j + "/target", j + "/report.jsonl");
         return std::pair{j + "/report.jsonl", std::vector<std::string>{j + "/a.job"}};
       },
       "Cannot write report file "},
      {"a_folder",
       [](const std::string& j) {
         std::filesystem::create_directory(j + "/reports");
         return std::pair{j + "/reports", std::vector<std::string>{j + "/a.job"}};
       },
       ": it is a folder"},
      {"a_device",
       [](const std::string& j) {
         return std::pair{std::string("/dev/null"), std::vector<std::string>{j + "/a.job"}};
       },
       "Cannot write report file /dev/null: it is a device"},
  };
  for (const ReportCase& row : cases) {
    SCOPED_TRACE(row.what);
    TempFolder jobs;
    TempFolder out;
    WriteFile(jobs.File("a.job"), ReadFile(kExample));
    const auto [report, rest] = row.make(jobs.Path());
    // The output folder is a name that does not exist yet. Finding it still missing afterwards
    // shows that the refusal came before the run made anything.
    std::vector<std::string> args{"--out", out.File("pdf"), "--report", report};
    args.insert(args.end(), rest.begin(), rest.end());
    const CommandResult run = RunCommand(kBatch, args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(Has(run.err, row.message)) << run.err;
    // One line break in the error output: the refusal is a single line, with no summary or second
    // message after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(FileExists(out.File("pdf"))) << "nothing is made";
    EXPECT_EQ(ReadFile(jobs.File("a.job")), ReadFile(kExample));
    EXPECT_FALSE(FileExists(jobs.File("target")));
  }
  // The same words as billprint-render's for its own outputs.
  TempFolder jobs;
  WriteFile(jobs.File("a.job"), ReadFile(kExample));
  std::filesystem::create_symlink(jobs.File("target"), jobs.File("out.pdf"));
  // billprint-render gets the same two mistakes, a link and the job itself as output, and its
  // words are then looked for in the batch's errors.
  const CommandResult render =
      RunCommand(kRender, {"--pdf", jobs.File("out.pdf"), jobs.File("a.job")});
  EXPECT_TRUE(Has(render.err, link)) << render.err;
  const CommandResult onJob =
      RunCommand(kRender, {"--json", jobs.File("a.job"), jobs.File("a.job")});
  EXPECT_TRUE(Has(onJob.err, overwrite + "file " + jobs.File("a.job") + "; nothing written"))
      << onJob.err;
  TempFolder out;
  const CommandResult batch = RunCommand(
      kBatch, {"--out", out.Path(), "--report", jobs.File("out.pdf"), jobs.File("a.job")});
  EXPECT_TRUE(Has(batch.err, "Cannot write report file " + jobs.File("out.pdf") + ": " + link))
      << batch.err;
  const CommandResult batchOnJob =
      RunCommand(kBatch, {"--out", out.Path(), "--report", jobs.File("a.job"), jobs.File("a.job")});
  EXPECT_TRUE(Has(batchOnJob.err, overwrite + "file " + jobs.File("a.job") + "; nothing written"))
      << batchOnJob.err;
}

TEST(BillprintBatch, UsageErrorsExitWithTwo) {
  // Among them are a run without --out, a shard 4/4 although shards are numbered from 0 and 3/4 is
  // the last, a shard without a total, a month 13, a delimiter of two characters, a run without a
  // job, and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {kExample},
      {"--out", "/tmp", "--shard", "4/4", kExample},
      {"--out", "/tmp", "--shard", "1", kExample},
      {"--out", "/tmp", "--jobs", "0", kExample},
      {"--out", "/tmp", "--job-timeout", "-1", kExample},
      {"--out", "/tmp", "--job-timeout", "604801", kExample},
      {"--out", "/tmp", "--job-timeout", "2s", kExample},
      {"--out", "/tmp", "--date", "20261301", kExample},
      {"--out", "/tmp", "--delimiter", "ab", kExample},
      {"--out", "/tmp"},
      {"--out", "/tmp", "--colour", kExample},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(RunCommand(kBatch, args).status, 2) << args[args.size() - 1];
  }
}

// --help and --version answer on standard output whatever else the command
// line holds, as billprint and billprint-render do.
TEST(BatchAndCheck, AnswerHelpAndVersion) {
  // Each pair joins the path to run with the name the program must use for itself in its output.
  for (const auto& [program, name] :
       {std::pair{kBatch, "billprint-batch"}, std::pair{kCheck, "billprint-check"}}) {
    const CommandResult version = RunCommand(program, {"--version"});
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(
        version.out,
        std::string(name) + " " + kVersion +
            "\nLicensed under the Apache License, Version 2.0 (SPDX: Apache-2.0); no warranty.\n");
    EXPECT_EQ(version.err, "") << name;
    // Without the job or --out a run needs.
    const CommandResult help = RunCommand(program, {"--delimiter", "|", "--help"});
    EXPECT_EQ(help.status, 0) << name << ": " << help.err;
    // The usage text has to come first on standard output, with nothing before it.
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + name + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find(std::string(name) + " -h | --help | -V | --version\n"),
              std::string::npos)
        << help.out;
  }
}

TEST(BillprintCheck, ReportsEachProblemWithItsLine) {
  TempFolder jobs;
  // The values stay those of the clean example and only the delimiter changes, so the problems
  // found below can come from nothing else.
  std::string piped = std::regex_replace(ReadFile(kExample), std::regex("\",\""), "\"|\"");
  WriteFile(jobs.File("pipes.job"), piped);
  // Records of types 2 and 3 alone: no line can serve as the header.
  WriteFile(jobs.File("no-header.job"), JobText("1", {Record('2', 12), Record('3', 18)}));
  WriteFile(jobs.File("fields-41.job"), JobText("1", {Record('1', 40), Record('3', 41)}));

  const CommandResult clean = RunCommand(kCheck, {kExample});
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_TRUE(Has(clean.out, "1 job checked: 1 clean, 0 with problems"));

  // Status 1 means that problems were found. Each is written as file, line, kind and text,
  // separated by colons.
  const CommandResult pipes = RunCommand(kCheck, {jobs.File("pipes.job")});
  EXPECT_EQ(pipes.status, 1);
  EXPECT_TRUE(Has(pipes.out,
                  "pipes.job:4: split: header record does not split with delimiter "
                  "',' and quote '\"'"))
      << pipes.out;
  EXPECT_TRUE(Has(pipes.out, "it is written with delimiter '|' and quote '\"'"));
  // The delimiter suggested in the message must really work: the same file checked with it is
  // clean.
  EXPECT_EQ(RunCommand(kCheck, {"--delimiter", "|", jobs.File("pipes.job")}).status, 0);

  const CommandResult noHeader = RunCommand(kCheck, {jobs.File("no-header.job")});
  EXPECT_EQ(noHeader.status, 1);
  // A problem of the whole file has no line.
  EXPECT_TRUE(Has(noHeader.out, "no-header.job: no-header: no header record")) << noHeader.out;

  // One bad job is enough for status 1, and the clean job beside it must still get its own entry
  // in the output.
  const CommandResult wide = RunCommand(kCheck, {"--json", jobs.File("fields-41.job"), kExample});
  EXPECT_EQ(wide.status, 1);
  // Lines from 0 as billprint counts them; the first field past the 40 a record may have.
  EXPECT_TRUE(Has(wide.out, R"({"line": 5, "field": 41, "problem": "too-many-fields")"))
      << wide.out;
  EXPECT_TRUE(Has(wide.out, R"("layout": "1", "clean": true, "problems": []})"));

  // The line billprint-render names is the line billprint-check names; a
  // problem of the whole file has a null line in JSON.
  WriteFile(jobs.File("kind-3.job"), JobText("3", {Record('1', 40)}));
  const CommandResult render = RunCommand(kRender, {"--json", "-", jobs.File("kind-3.job")});
  EXPECT_TRUE(Has(render.err, "line 0 of " + jobs.File("kind-3.job") + " names no layout"))
      << render.err;
  const CommandResult kind3 =
      RunCommand(kCheck, {"--json", jobs.File("kind-3.job"), jobs.File("no-header.job")});
  // The raw string keeps its backslashes, so this matches the escaped quotes as they stand in the
  // JSON text.
  EXPECT_TRUE(Has(kind3.out, R"({"line": 0, "problem": "no-layout", "message": "line 0 \"3\")"))
      << kind3.out;
  EXPECT_TRUE(Has(kind3.out, R"({"line": null, "problem": "no-header")")) << kind3.out;

  // Status 2 is for a command line that cannot be used, here one without a job, as opposed to 1
  // for problems inside a job.
  EXPECT_EQ(RunCommand(kCheck, {}).status, 2);
  EXPECT_EQ(RunCommand(kCheck, {"--quote", "", kExample}).status, 2);
}

}  // namespace
}  // namespace billprint::testing
