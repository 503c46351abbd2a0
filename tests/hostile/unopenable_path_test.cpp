// SPDX-License-Identifier: Apache-2.0
// Job paths that name no readable regular file: the job run must stop at once
// with "Cannot open file <path>" (never wait on a FIFO or read a device
// without end) and leave whatever is at the path alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/billprint_error.h"
#include "job/job_file.h"
#include "job/job_run.h"
#include "tests/hostile/child_run.h"

namespace billprint::hostile {
namespace {

namespace fs = std::filesystem;

struct PathCase {
  const char* name;
  // Makes the thing at the path (if any) and returns the path to pass.
  std::function<std::string(const fs::path& dir)> make;
};

void PrintTo(const PathCase& row, std::ostream* out) { *out << row.name; }

// A character device node at dir/name with the memory driver's minor number
// (3 the null device, 5 the zero device); skips the test where nodes cannot be made.
std::string Device(const fs::path& dir, const char* name, unsigned minor) {
  const std::string path = (dir / name).string();
  if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, minor)) != 0) return {};
  return path;
}

const std::vector<PathCase>& Cases() {
  // The first row has nothing at the path.
  static const std::vector<PathCase> cases = {
      {"missing file", [](const fs::path& dir) { return (dir / "no-such-job.txt").string(); }},
      {"directory",
       [](const fs::path& dir) {
         fs::create_directory(dir / "job.d");
         return (dir / "job.d").string();
       }},
      {"FIFO without a writer",
       [](const fs::path& dir) {
         const std::string path = (dir / "job.fifo").string();
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       }},
      // Device nodes of the test's own (never the system's /dev entries: a job
      // run deletes its job file, and the tests run as root in CI).
      {"character device without end", [](const fs::path& dir) { return Device(dir, "zero", 5); }},
      {"empty character device", [](const fs::path& dir) { return Device(dir, "null", 3); }},
      {"symbolic link to a FIFO",
       [](const fs::path& dir) {
         const std::string fifo = (dir / "target.fifo").string();
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         fs::create_symlink(fifo, dir / "job.link");
         return (dir / "job.link").string();
       }},
  };
  return cases;
}

class UnopenableJobPath : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("billprint-unopenable-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(UnopenableJobPath, StopsWithCannotOpenFileAndKeepsWhatIsThere) {
  const std::string path = GetParam().make(dir_);
  if (path.empty()) GTEST_SKIP() << "cannot make a device node here";
  ASSERT_EQ(path.rfind(dir_.string(), 0), 0u) << "only paths inside the test's own folder";
  std::error_code error;
  const bool thereBefore = fs::exists(fs::symlink_status(path, error));

  const ChildReport child = RunInChild(
      [&] {
        JobLines memoContent;
        WrappingSurface memoText;
        std::string delimiter;
        std::string quote;
        JobRunPlatform platform;
        bool reportRan = false;
        platform.print = [&](StatementReport&) { reportRan = true; };
        platform.preview = platform.print;
        std::map<std::string, std::string> seen;
        try {
          RunJob({" " + path + " "}, LauncherData{memoContent, memoText, delimiter, quote},
                 platform);
          seen["result"] = "no error";
        } catch (const BillprintError& failure) {
          seen["result"] = failure.what();
        }
        seen["report ran"] = reportRan ? "yes" : "no";
        return seen;
      },
      30);
  ASSERT_TRUE(child.finished) << child.failure;
  EXPECT_EQ(child.values.at("result"), "Cannot open file " + path);
  EXPECT_EQ(child.values.at("report ran"), "no");
  EXPECT_EQ(fs::exists(fs::symlink_status(path, error)), thereBefore);
}

// The deletions remove only the regular file that was read: a directory, a
// FIFO or a device is no job file and stays, even with its own identity.
// (Only the rows where something is there: where nothing is, nothing can go.)
class CloseTimeDeletion : public UnopenableJobPath {};

TEST_P(CloseTimeDeletion, LeavesWhatIsNoJobFileAlone) {
  const std::string path = GetParam().make(dir_);
  if (path.empty()) GTEST_SKIP() << "cannot make a device node here";
  ASSERT_EQ(path.rfind(dir_.string(), 0), 0u) << "only paths inside the test's own folder";
  std::error_code error;
  ASSERT_TRUE(fs::exists(fs::symlink_status(path, error)));
  JobFileIdentity itself;
  if (struct stat info{}; ::stat(path.c_str(), &info) == 0) itself = {info.st_dev, info.st_ino};
  EXPECT_NE(DeleteJobFileIfSame(path, itself), JobFileDeletion::Deleted);
  EXPECT_NE(DeleteJobFileIfSame(" " + path, itself), JobFileDeletion::Deleted);
  EXPECT_TRUE(fs::exists(fs::symlink_status(path, error)));
}

std::string RowName(const ::testing::TestParamInfo<PathCase>& info) {
  std::string name;
  for (const char byte : std::string(info.param.name)) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
      name += byte;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, UnopenableJobPath, ::testing::ValuesIn(Cases()), RowName);
INSTANTIATE_TEST_SUITE_P(Table, CloseTimeDeletion,
                         ::testing::ValuesIn(Cases().begin() + 1, Cases().end()), RowName);

}  // namespace
}  // namespace billprint::hostile
