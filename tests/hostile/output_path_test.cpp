// SPDX-License-Identifier: Apache-2.0
// billprint-render's outputs on paths that are not a plain new file: a
// symbolic link is refused and never written through (dangling or not); a
// character device or a FIFO is written directly and stays what it is; a
// regular file is replaced by a new one, the old one untouched until then;
// two outputs (or a PNG page) on one path, or an output on the job file, are
// refused before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/hostile/fault_env.h"
#include "tests/hostile/pdf_check.h"
#include "tests/support/child_process.h"

namespace billprint::hostile {

using billprint::testing::CanRunAsNobody;
using billprint::testing::ProgramResult;
using billprint::testing::ProgramRun;
using billprint::testing::RunProgram;
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so comparing with "keep" also catches a deleted
// file. On a FIFO it returns when the writers have closed their end.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One run of the render program: make prepares the folder, the program runs with the returned
// options, and check looks at what is left.
struct PathCase {
  const char* name;
  // Makes what the case needs in folder f (the job is f/job.txt) and returns
  // the output options; an empty list skips the case.
  std::function<std::vector<std::string>(const std::string& f)> make;
  // In this table 1 goes with a refused link, 2 with outputs that clash with each other or with
  // the job file, and 0 with success.
  int status;
  const char* message;  // part of the error; empty when the run succeeds
  // What must hold in folder f afterwards.
  std::function<void(const std::string& f)> check;
};

void PrintTo(const PathCase& row, std::ostream* out) { *out << row.name; }

// symlink_status looks at the link itself, so a dangling link still counts. A missing path gives
// false and does not throw.
bool IsLink(const std::string& path) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(path, error));
}

const char kLinkRefused[] = "is a symbolic link";
const char kNothingWritten[] = "nothing written";

const std::vector<PathCase>& Cases() {
  static const std::vector<PathCase> cases = {
      {"pdf_link_to_a_file",
       [](const std::string& f) {
         // A relative link target is resolved from the link's own folder, so this one leads to
         // target.pdf beside it.
         Write(f + "/target.pdf", "keep");
         fs::create_symlink("target.pdf", f + "/out.pdf");
         return std::vector<std::string>{"--pdf", f + "/out.pdf"};
       },
       1, kLinkRefused,
       [](const std::string& f) {
         // Both checks are needed: the first shows that the link was not written through, the
         // second that it was not replaced by a new file.
         EXPECT_EQ(ReadAll(f + "/target.pdf"), "keep");
         EXPECT_TRUE(IsLink(f + "/out.pdf"));
       }},
      {"json_link_to_a_file",
       [](const std::string& f) {
         Write(f + "/target.json", "keep");
         fs::create_symlink(f + "/target.json", f + "/out.json");
         return std::vector<std::string>{"--json", f + "/out.json"};
       },
       1, kLinkRefused,
       [](const std::string& f) {
         EXPECT_EQ(ReadAll(f + "/target.json"), "keep");
         EXPECT_TRUE(IsLink(f + "/out.json"));
       }},
      {"png_dangling_link",
       [](const std::string& f) {
         // Opening this path for writing in the ordinary way would create missing.png, which is
         // what the check looks for.
         fs::create_symlink("missing.png", f + "/page-1.png");
         return std::vector<std::string>{"--png", f + "/page"};
       },
       1, kLinkRefused,
       [](const std::string& f) {
         EXPECT_FALSE(fs::exists(f + "/missing.png"));
         // Shows that the whole run stopped, not just the page with the link.
         EXPECT_FALSE(fs::exists(f + "/page-2.png"));
         EXPECT_TRUE(IsLink(f + "/page-1.png"));
       }},
      {"png_link_on_a_later_page",
       [](const std::string& f) {
         Write(f + "/target.png", "keep");
         // The link waits on page 2, so the run must look at the later page names before it writes
         // page 1.
         fs::create_symlink("target.png", f + "/page-2.png");
         return std::vector<std::string>{"--png", f + "/page"};
       },
       1, kLinkRefused,
       [](const std::string& f) {
         EXPECT_EQ(ReadAll(f + "/target.png"), "keep");
         EXPECT_FALSE(fs::exists(f + "/page-1.png")) << "refused before the first page";
       }},
      {"pdf_on_a_character_device",
       [](const std::string& f) {
         // A null device node of the test's own (never the system's /dev/null).
         const std::string node = f + "/null";
         // Makes a node with the numbers of the Linux null device. This needs privileges that a
         // test run may lack; the empty list then skips the case.
         if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
           return std::vector<std::string>{};
         // The JSON goes to an ordinary new file, so one run covers a device and a plain output
         // together.
         return std::vector<std::string>{"--pdf", node, "--json", node + "-json-too"};
       },
       0, "",
       [](const std::string& f) {
         struct stat info {};
         // lstat does not follow links, so a link left in the node's place would fail too.
         ASSERT_EQ(::lstat((f + "/null").c_str(), &info), 0);
         EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
       }},
      {"regular_file_replaced_whole",
       [](const std::string& f) {
         Write(f + "/out.pdf", "old");
         // A second name of the old file shows that it was never written over.
         fs::create_hard_link(f + "/out.pdf", f + "/old.pdf");
         return std::vector<std::string>{"--pdf", f + "/out.pdf"};
       },
       0, "",
       [](const std::string& f) {
         EXPECT_EQ(ReadAll(f + "/old.pdf"), "old");
         // StatementJob(60) prints as 3 pages, which the PNG cases with page-2 and page-3 also
         // depend on.
         EXPECT_EQ(PdfProblem(f + "/out.pdf", 3), "");
       }},
      {"pdf_and_json_on_one_path",
       [](const std::string& f) {
         // The two spellings differ as text but name one file, and it does not exist yet, so it
         // cannot be recognised by looking at an existing file.
         return std::vector<std::string>{"--pdf", f + "/out", "--json", f + "/./out"};
       },
       2, kNothingWritten, [](const std::string& f) { EXPECT_FALSE(fs::exists(f + "/out")); }},
      {"pdf_and_json_on_two_names_of_one_file",
       [](const std::string& f) {
         Write(f + "/out", "keep");
         // Two hard links have unrelated names, so comparing paths cannot show the clash; only the
         // identity of the file can.
         fs::create_hard_link(f + "/out", f + "/same");
         return std::vector<std::string>{"--pdf", f + "/out", "--json", f + "/same"};
       },
       2, kNothingWritten, [](const std::string& f) { EXPECT_EQ(ReadAll(f + "/out"), "keep"); }},
      {"pdf_on_a_png_page",
       [](const std::string& f) {
         // The prefix f/page makes the second page f/page-2.png, the very path given for the PDF.
         return std::vector<std::string>{"--png", f + "/page", "--pdf", f + "/page-2.png"};
       },
       2, kNothingWritten,
       [](const std::string& f) {
         EXPECT_FALSE(fs::exists(f + "/page-1.png"));
         EXPECT_FALSE(fs::exists(f + "/page-2.png"));
       }},
      {"png_page_on_the_job_file",
       [](const std::string& f) {
         // The job itself gets the name of the third page, and the program is given only the link.
         // The clash is found only if the link is resolved and the page names are known before
         // page 1 is written.
         fs::rename(f + "/job.txt", f + "/page-3.png");
         fs::create_symlink("page-3.png", f + "/job.txt");  // the job is read through the link
         return std::vector<std::string>{"--png", f + "/page"};
       },
       2, "job file",
       [](const std::string& f) {
         // A job starts with its layout kind and CR LF, so this prefix shows that the file still
         // holds the job.
         EXPECT_EQ(ReadAll(f + "/page-3.png").rfind("1\r\n", 0), 0u)
             << "the job file was overwritten";
         EXPECT_FALSE(fs::exists(f + "/page-1.png"));
       }},
      {"json_on_the_job_file_by_another_spelling",
       [](const std::string& f) {
         // The folder must exist, or the path through sub/.. would not resolve to the job file.
         fs::create_directory(f + "/sub");
         return std::vector<std::string>{"--json", f + "/sub/../job.txt"};
       },
       2, "job file",
       [](const std::string& f) { EXPECT_EQ(ReadAll(f + "/job.txt").rfind("1\r\n", 0), 0u); }},
  };
  return cases;
}

class RenderOutputPath : public ::testing::TestWithParam<PathCase> {
 protected:
  ScratchFolder folder_{"output-paths"};
};

TEST_P(RenderOutputPath, RefusedOrWrittenInPlace) {
  const PathCase& row = GetParam();
  // Outputs get a folder of their own, so the scan for leftovers at the end sees nothing but the
  // job and what the case and the program made.
  const std::string f = folder_ / "out";
  fs::create_directory(f);
  Write(f + "/job.txt", StatementJob(60));
  // Comes after the job file is written, because one case renames it.
  const std::vector<std::string> outputs = row.make(f);
  if (outputs.empty()) GTEST_SKIP() << "cannot make a device node here";

  ProgramRun run;
  run.program = BILLPRINT_RENDER_PROGRAM;
  run.args = {"--date", "20241127"};
  run.args.insert(run.args.end(), outputs.begin(), outputs.end());
  run.args.push_back(f + "/job.txt");
  run.environment = HeadlessEnvironment(folder_ / "no-cups.sock", folder_.Path());
  const ProgramResult result = RunProgram(run);

  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, row.status) << result.standardError;
  if (*row.message != '\0') {
    EXPECT_NE(result.standardError.find(row.message), std::string::npos) << result.standardError;
  }
  row.check(f);
  // A leftover has something after the extension, as in out.pdf.x; the finished out.pdf does not
  // match. This holds for refused runs as well as for successful ones.
  for (const std::string& name : FolderEntries(f)) {
    EXPECT_EQ(name.find(".pdf."), std::string::npos) << "temporary file left: " << name;
    EXPECT_EQ(name.find(".json."), std::string::npos) << "temporary file left: " << name;
    EXPECT_EQ(name.find(".png."), std::string::npos) << "temporary file left: " << name;
  }
}

// The names are used as they stand, so they may contain only letters, digits and underscores.
std::string RowName(const ::testing::TestParamInfo<PathCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Paths, RenderOutputPath, ::testing::ValuesIn(Cases()), RowName);

// A FIFO takes the JSON as it comes and is still a FIFO afterwards.
TEST(RenderOutputFifo, JsonIntoAFifoIsWrittenDirectly) {
  ScratchFolder folder("output-fifo");
  const std::string job = folder / "job.txt";
  Write(job, StatementJob(60));
  const std::string fifo = folder / "out.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // The reader starts on a thread of its own before the program, because opening a FIFO for
  // writing normally blocks until someone has it open for reading.
  std::future<std::string> read = std::async(std::launch::async, [fifo] { return ReadAll(fifo); });

  ProgramRun run;
  run.program = BILLPRINT_RENDER_PROGRAM;
  run.args = {"--date", "20241127", "--json", fifo, job};
  run.environment = HeadlessEnvironment(folder / "no-cups.sock", folder.Path());
  const ProgramResult result = RunProgram(run);
  // ReadAll ends only at end of file, so being ready also shows that the writing end was closed.
  ASSERT_EQ(std::future_status::ready, read.wait_for(std::chrono::seconds(60)));
  const std::string text = read.get();

  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(text.rfind("{\"title\"", 0), 0u);
  EXPECT_NE(text.find("\"number\": 2"), std::string::npos) << "both pages came through";
  struct stat info {};
  // A program that wrote a new file and renamed it into place would leave a regular file here.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace billprint::hostile
