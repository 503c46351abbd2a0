/*
 * Starts a child process with its output sent to files in a temporary folder, waits for it to end,
 * then reads those files back into the result. The PDF helpers are thin calls on top of this that
 * keep the standard output and drop the status and error text, so a tool that cannot start looks
 * like empty output. The temporary folder class serves both the capture here and the tests' own
 * files.
 */
#include "tests/output/command_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace billprint::testing {
namespace {

std::string SlurpAndRemove(const std::string& path) {
  std::string text = ReadFile(path);
  std::remove(path.c_str());
  return text;
}

}  // namespace

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  TempFolder capture;
  const std::string outPath = capture.File("out");
  const std::string errPath = capture.File("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Files rather than pipes take the output: a child that writes a lot cannot block on a full pipe
  // while the parent sits in waitpid.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  for (const std::string& entry : env) {
    // The name keeps its '=', so an entry LANG=C replaces LANG=... but leaves LANGUAGE=... alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
    envStrings.push_back(entry);
  }
  // Pointers are taken once envStrings is complete, since adding or erasing entries could move the
  // strings they point into.
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  CommandResult result;
  // The error number comes back as the return value, not in errno; the program is looked up on
  // PATH when its name has no slash.
  const int spawned =
      posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "cannot start " + program + ": " + std::strerror(spawned);
    return result;
  }
  int status = 0;
  // A signal handled by the parent can interrupt the wait, so it is repeated until the child is
  // reaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = SlurpAndRemove(outPath);
  result.err = SlurpAndRemove(errPath);
  return result;
}

std::string PdfText(const std::string& pdfPath) {
  return RunCommand("pdftotext", {"-layout", "-enc", "UTF-8", pdfPath, "-"}).out;
}

std::string PdfFonts(const std::string& pdfPath) { return RunCommand("pdffonts", {pdfPath}).out; }

std::string PdfInfo(const std::string& pdfPath) { return RunCommand("pdfinfo", {pdfPath}).out; }

int PdfPageCount(const std::string& pdfPath) {
  std::smatch match;
  const std::string info = PdfInfo(pdfPath);
  static const std::regex pages(R"(Pages:\s+(\d+))");
  // A line "Pages:   3" gives 3.
  return std::regex_search(info, match, pages) ? std::stoi(match[1]) : -1;
}

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "billprint-output-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern must be writable and afterwards holds the
  // real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting lets callers compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace billprint::testing
