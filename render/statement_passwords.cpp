// SPDX-License-Identifier: Apache-2.0
#include "render/statement_passwords.h"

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
#include "common/file_kind.h"
#include "common/gbk_codec.h"
#include "output/pdf/pdf_password.h"
#include "output/pdf/pdf_signing_key.h"
#include "render/http_timestamp_authority.h"

namespace billprint {
namespace {

// No core file of this process (nor of the workers it forks) can hold a
// password: dumps are off for it.
void KeepSecretsFromCoreFiles() {
  // The hard limit is zero as well as the soft one, so an unprivileged process cannot raise it
  // again; forked children inherit both.
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  // Where the kernel pipes dumps to a handler program the size limit is not applied, so the
  // dumpable flag is cleared too.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// Strips spaces and tabs only. The result is a view into the caller's bytes and lives no longer
// than they do.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// What a file's mode lets group or others do with it ("readable", ...).
std::string OpenTo(mode_t mode) {
  const bool read = (mode & (S_IRGRP | S_IROTH)) != 0;
  const bool write = (mode & (S_IWGRP | S_IWOTH)) != 0;
  if (read && write) return "readable and writable";
  if (read) return "readable";
  if (write) return "writable";
  // Only execute bits are left here: mode 0610 fails the caller's 077 test, yet lets group neither
  // read nor write.
  return "open";
}

// Each line without its line end (LF or CR LF), numbered from 1.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without LF takes all that is left; a closing LF leaves nothing, so it adds no
    // empty line. Empty lines in between are passed on and counted, which keeps the numbers equal
    // to an editor's.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take(++number, line);
  }
}

// Every line of a secret file is UTF-8, or the file is refused naming the
// first line that is not (a file saved as GBK, say: its passwords would not
// be the ones the investors type).
void RefuseUnlessUtf8(std::string_view text, const std::string& path, const std::string& what) {
  // LF never occurs inside a multi-byte UTF-8 character, so cutting into lines first cannot make
  // valid text fail.
  ForEachLine(text, [&](int number, std::string_view line) {
    if (!IsUtf8(line)) {
      throw UsageError(what + " " + path + ", line " + std::to_string(number) +
                       ": not UTF-8 text; save the file as UTF-8");
    }
  });
}

// The first line of a secret file, UTF-8, without its line end.
std::string_view FirstLine(std::string_view text) {
  std::string_view first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  return first;
}

}  // namespace

// A FIFO or a
// device is refused before it is opened, and the file opened is checked
// again (without blocking, should the name have become a FIFO meanwhile):
// nothing here ever waits.
SecretText ReadSecretFile(const std::string& path, const std::string& what) {
  // stat follows symbolic links, so a link to a regular file is accepted. Device and inode are
  // kept to recognise the file once it is open.
  struct stat named {};
  if (stat(path.c_str(), &named) != 0) {
    throw UsageError("Cannot open " + what + " " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(named.st_mode)) {
    throw UsageError(what + " " + path + " is not a regular file (" + FileKindName(named.st_mode) +
                     ")");
  }
  // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer; O_CLOEXEC
  // closes the descriptor in programs this process executes.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    throw UsageError("Cannot open " + what + " " + path + ": " + std::strerror(errno));
  }
  struct stat status {};
  // Equal device and inode numbers mean the name still led to the same file. From here on the
  // checks use the descriptor's status, so they hold for the file that is read.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != named.st_dev ||
      status.st_ino != named.st_ino) {
    close(fd);
    throw UsageError(what + " " + path + " changed while it was opened");
  }
  if (status.st_uid != geteuid()) {
    close(fd);
    throw UsageError(what + " " + path + " belongs to another user (user id " +
                     std::to_string(status.st_uid) + "); it must be the running user's own");
  }
  // Any group or other bit refuses the file: 0640 & 077 is 040, while 0600 and 0400 give 0.
  if ((status.st_mode & 077) != 0) {
    close(fd);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    throw UsageError(what + " " + path + " is " + OpenTo(status.st_mode) +
                     " by group or others (mode " + mode +
                     "); make it readable by its owner only: chmod 600 " + path);
  }
  std::string bytes;
  // Room for the whole file up front: a string that grows by itself frees its old buffer with the
  // secret still in it.
  bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
  char block[4096];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, so the read's error is saved first.
      const int error = errno;
      close(fd);
      explicit_bzero(block, sizeof block);
      WipeString(bytes);
      throw UsageError("Cannot read " + what + " " + path + ": " + std::strerror(error));
    }
    ReserveWiping(bytes, static_cast<std::size_t>(n));  // the file grew since it was measured
    bytes.append(block, static_cast<std::size_t>(n));
  }
  close(fd);
  explicit_bzero(block, sizeof block);
  SecretText text(bytes);
  WipeString(bytes);
  return text;
}

// Loads everything up front, so a file that cannot be used stops the run before a job starts;
// FormFor then only reads the members. Signing key, time stamp and seal come before the test for
// encryption because they apply to unencrypted runs too.
StatementPasswords::StatementPasswords(const PdfFormOptions& options)
    : encrypts_(options.Encrypts()),
      archival_(options.pdfa),
      tagged_(!options.untagged),
      passwordField_(options.passwordField) {
  if (!options.signKeyPath.empty()) LoadSigningKey(options);
  if (!options.timestampUrl.empty()) {
    try {
      timestamp_ = std::make_shared<const HttpTimestampAuthority>(options.timestampUrl,
                                                                  options.timestampTimeout);
    } catch (const BillprintError& error) {
      throw UsageError(error.what());
    }
  }
  if (!options.sealImagePath.empty()) {
    try {
      seal_ = std::make_shared<const SealImage>(options.sealImagePath);
    } catch (const BillprintError& error) {
      throw UsageError(error.what());
    }
    if (options.sealAt) {
      // Whole tenths of a millimetre, rounded by adding a half before the cast cuts the fraction:
      // 10.26 gives 102.6, then 103.1, then 103.
      const auto tenths = [](double mm) { return static_cast<int>(mm * 10 + 0.5); };
      sealAt_ = SealPlace{tenths(options.sealX), tenths(options.sealY), tenths(options.sealWidth)};
    }
    sealOnEveryPage_ = options.sealOnEveryPage;
  }
  if (!encrypts_) return;
  KeepSecretsFromCoreFiles();
  if (!options.passwordsPath.empty()) {
    const std::string& path = options.passwordsPath;
    // The views cut below point into this text, so it has to outlive the loop over the lines.
    const SecretText text = ReadSecretFile(path, "passwords file");
    std::string_view lines = text.View();
    // A byte order mark, as some Windows editors write before UTF-8 text.
    if (lines.substr(0, 3) == "\xEF\xBB\xBF") lines.remove_prefix(3);
    // Checked as a whole before any line is parsed, so a wrong encoding is reported as such and
    // not as a missing TAB further up.
    RefuseUnlessUtf8(lines, path, "passwords file");
    std::unordered_map<std::string, int> lineOf;
    ForEachLine(lines, [&](int number, std::string_view line) {
      if (Trimmed(line).empty()) return;
      // The first TAB separates; later ones belong to the password. Only the account is trimmed,
      // so spaces around the password reach its preparation unchanged.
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
      // Prepared once; a password that cannot be used fails its own job.
      byAccount_.emplace(account, PreparePdfPassword(line.substr(tab + 1)));
    });
  }
  if (!options.ownerPasswordPath.empty()) {
    const std::string& path = options.ownerPasswordPath;
    const SecretText text = ReadSecretFile(path, "owner password file");
    RefuseUnlessUtf8(text.View(), path, "owner password file");
    std::string_view first = text.View().substr(0, text.View().find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first.empty()) throw UsageError("owner password file " + path + " holds no password");
    // Every document of the run has this owner password: one that cannot
    // be used stops the run before it starts.
    PreparedPassword owner = PreparePdfPassword(first);
    // A line that is not empty can still prepare to nothing: SASLprep drops some characters, such
    // as the soft hyphen.
    if (owner.fault == PasswordFault::kEmpty) {
      throw UsageError("owner password file " + path + " holds no password");
    }
    if (owner.fault != PasswordFault::kNone) {
      throw UsageError("owner password file " + path + ": the password " +
                       PasswordFaultText(owner.fault));
    }
    owner_ = std::move(owner.text);
  }
}

// Turns dumps off itself, before the first secret is read, because a run that signs without
// encrypting returns from the constructor before its own call.
void StatementPasswords::LoadSigningKey(const PdfFormOptions& options) {
  KeepSecretsFromCoreFiles();
  SecretText password;
  if (!options.signKeyPasswordPath.empty()) {
    const std::string& path = options.signKeyPasswordPath;
    const SecretText text = ReadSecretFile(path, "signing key password file");
    RefuseUnlessUtf8(text.View(), path, "signing key password file");
    // The file's text ends with this block, so the line moves into a SecretText that outlives it.
    // Without a password file the password stays empty.
    password = SecretText(FirstLine(text.View()));
  }
  const SecretText pkcs12 = ReadSecretFile(options.signKeyPath, "signing key file");
  try {
    signingKey_ =
        std::make_shared<const PdfSigningKey>(pkcs12.View(), password.View(), options.signKeyPath);
  } catch (const BillprintError& error) {
    throw UsageError(error.what());
  }
}

std::string StatementPasswords::SigningFingerprint() const {
  return signingKey_ ? signingKey_->Fingerprint() : std::string();
}

// Builds a fresh form for each job, while key, time-stamp client and seal are shared through their
// pointers. An unencrypted run returns before the account is looked at, so a header without one is
// no error there.
PdfForm StatementPasswords::FormFor(const RenderJob& job) const {
  PdfForm form;
  form.archival = archival_;
  form.tagged = tagged_;
  form.signingKey = signingKey_;
  form.timestamp = timestamp_;
  if (seal_) {
    form.seal = seal_;
    form.sealOnEveryPage = sealOnEveryPage_;
    // A place given in the options wins over the one the job supplies.
    if (sealAt_) {
      form.sealPlace = *sealAt_;
    } else {
      const RenderJob::SealTenths place = job.SealPlace();
      form.sealPlace = SealPlace{place.left, place.top, place.width};
    }
  }
  if (!encrypts_) return form;
  const std::string account = job.HeaderField(kFundAccountField);  // GBK
  PreparedPassword user;
  // Starting from kEmpty makes an account that the passwords file lacks end in the same "no
  // password" error as an empty password.
  user.fault = PasswordFault::kEmpty;
  // A password field takes precedence: if it is empty in this job, the passwords file is not tried
  // instead. The map's keys are UTF-8, so the GBK account is converted for the lookup.
  if (passwordField_ > 0) {
    std::string gbk = job.HeaderField(passwordField_);
    std::string utf8 = GbkToUtf8(gbk);
    user = PreparePdfPassword(utf8);
    WipeString(gbk);
    WipeString(utf8);
  } else if (const auto found = byAccount_.find(GbkToUtf8(account)); found != byAccount_.end()) {
    // Copied, not moved: another job may have the same fund account and need the entry again.
    user.text = found->second.text;
    user.fault = found->second.fault;
  }
  const std::string named = account.empty() ? std::string("(none in the header record)") : account;
  if (user.fault == PasswordFault::kEmpty) {
    throw BillprintError("no password for fund account " + named);
  }
  if (user.fault != PasswordFault::kNone) {
    throw BillprintError("password for fund account " + named + " " +
                         PasswordFaultText(user.fault));
  }
  PdfPasswords passwords;
  passwords.user = std::move(user.text);
  passwords.owner = owner_;
  form.passwords = std::move(passwords);
  return form;
}

}  // namespace billprint
