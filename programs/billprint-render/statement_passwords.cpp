// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-render/statement_passwords.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/billprint_error.h"
#include "common/gbk_codec.h"

namespace billprint {
namespace {

// No core file of this process (nor of the workers it forks) can hold a
// password: dumps are off for it.
void KeepSecretsFromCoreFiles() {
  // A child made by fork inherits both settings. The dumpable flag is needed as well, because a
  // zero core limit does not stop the kernel from piping a core to a handler program.
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The whole file, which only its owner may read (what = "passwords file").
SecretText ReadSecretFile(const std::string& path, const std::string& what) {
  // The checks below run on this open descriptor, so the file whose type and mode are tested is
  // the one that is read, even if the path is replaced meanwhile.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    throw UsageError("Cannot open " + what + " " + path + ": " + std::strerror(errno));
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    throw UsageError(what + " " + path + " is not a regular file");
  }
  // Either read bit is enough to refuse the file: mode 0640 leaves 0040 here, while 0600 leaves 0.
  if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    close(fd);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    throw UsageError(what + " " + path + " is readable by group or others (mode " + mode +
                     "); make it readable by its owner only: chmod 600 " + path);
  }
  std::string bytes;
  // Room for the whole file up front: a string that grows leaves earlier copies of its bytes in
  // freed memory, where WipeString cannot reach them.
  bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
  char block[4096];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      explicit_bzero(block, sizeof block);
      WipeString(bytes);
      throw UsageError("Cannot read " + what + " " + path + ": " + std::strerror(error));
    }
    bytes.append(block, static_cast<std::size_t>(n));
  }
  close(fd);
  // A plain memset of a buffer that is not used again may be optimised away; explicit_bzero is
  // not.
  explicit_bzero(block, sizeof block);
  SecretText text(bytes);
  WipeString(bytes);
  return text;
}

// Each line without its line end (LF or CR LF), numbered from 1.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  // A last line without LF is still handed on, but nothing follows a final LF: "a\r\n\nb" gives 1
  // "a", 2 "" and 3 "b".
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take(++number, line);
  }
}

}  // namespace

StatementPasswords::StatementPasswords(const PdfFormOptions& options)
    : encrypts_(options.Encrypts()),
      archival_(options.pdfa),
      passwordField_(options.passwordField) {
  // Without encryption no password file is opened, and the process keeps its core file settings.
  if (!encrypts_) return;
  // Dumps go off before the first password byte is read.
  KeepSecretsFromCoreFiles();
  if (!options.passwordsPath.empty()) {
    const std::string& path = options.passwordsPath;
    const SecretText text = ReadSecretFile(path, "passwords file");
    std::string_view lines = text.View();
    // A byte order mark, as some Windows editors write before UTF-8 text.
    if (lines.substr(0, 3) == "\xEF\xBB\xBF") lines.remove_prefix(3);
    std::unordered_map<std::string, int> lineOf;
    ForEachLine(lines, [&](int number, std::string_view line) {
      // Blank lines are skipped but still counted, so an error names the line number an editor
      // shows.
      if (Trimmed(line).empty()) return;
      const std::size_t tab = line.find('\t');
      if (tab == std::string_view::npos) {
        throw UsageError("passwords file " + path + ", line " + std::to_string(number) +
                         ": no TAB between the fund account and the password");
      }
      const std::string account(Trimmed(line.substr(0, tab)));
      if (account.empty()) {
        throw UsageError("passwords file " + path + ", line " + std::to_string(number) +
                         ": no fund account before the TAB");
      }
      const auto [first, added] = lineOf.emplace(account, number);
      if (!added) {
        throw UsageError("passwords file " + path + ", line " + std::to_string(number) +
                         ": fund account " + account + " again (first on line " +
                         std::to_string(first->second) + ")");
      }
      // The account was trimmed, but the password is everything after the first TAB, with its
      // spaces and any later TABs. An empty password is accepted here and is refused in FormFor
      // when a job looks it up.
      byAccount_.emplace(account, SecretText(line.substr(tab + 1)));
    });
  }
  if (!options.ownerPasswordPath.empty()) {
    const std::string& path = options.ownerPasswordPath;
    const SecretText text = ReadSecretFile(path, "owner password file");
    // Only the first line counts; without an LF, find gives npos and substr takes the whole text.
    // Spaces stay part of the password.
    std::string_view first = text.View().substr(0, text.View().find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first.empty()) throw UsageError("owner password file " + path + " holds no password");
    owner_ = SecretText(first);
  }
}

PdfForm StatementPasswords::FormFor(const RenderJob& job) const {
  PdfForm form;
  form.archival = archival_;
  if (!encrypts_) return form;
  const std::string account = job.HeaderField(kFundAccountField);  // GBK
  PdfPasswords passwords;
  // A header field set by the options wins over the passwords file. An account that the file does
  // not list leaves the password empty for the check below.
  if (passwordField_ > 0) {
    std::string gbk = job.HeaderField(passwordField_);
    std::string utf8 = GbkToUtf8(gbk);
    passwords.user = SecretText(utf8);
    WipeString(gbk);
    WipeString(utf8);
  } else if (const auto found = byAccount_.find(GbkToUtf8(account)); found != byAccount_.end()) {
    passwords.user = found->second;
  }
  // One check covers an empty header field, an unlisted account and an empty password in the file,
  // so an encrypting run gets no form without a user password.
  if (passwords.user.Empty()) {
    throw BillprintError("no password for fund account " +
                         (account.empty() ? std::string("(none in the header record)") : account));
  }
  passwords.owner = owner_;
  form.passwords = std::move(passwords);
  return form;
}

}  // namespace billprint
