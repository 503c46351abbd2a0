// SPDX-License-Identifier: Apache-2.0
#include "render/pdf_form_options.h"

#include <charconv>

#include "render/http_timestamp_authority.h"

namespace billprint {

namespace {

// Turns the arguments that shape the PDF into a PdfFormOptions, in two stages. TakePdfFormOption
// is called for one argument at a time, checks its value on its own and stores it, or returns
// false so that the caller can try its own options. Since options may come in any order, their
// combinations are left to CheckPdfFormOptions, which has to run after the last argument. Both
// stages report bad usage by throwing UsageError.
constexpr int kMaxHeaderField = 4096;  // a header line holds at most 4096 bytes

int FieldNumber(const std::string& value) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, number);
  // Comparing the stop position with the end refuses trailing text: in 12x the parse stops at the
  // x. A number too large for int comes back as an error code, not as a wrapped value.
  if (value.empty() || result.ec != std::errc() || result.ptr != end || number < 2 ||
      number > kMaxHeaderField) {
    throw UsageError("--password-field takes a header field number from 2 to " +
                     std::to_string(kMaxHeaderField) + ", not \"" + value + "\"");
  }
  return number;
}

std::string FileName(const std::string& option, const std::string& value) {
  if (value.empty()) throw UsageError(option + " takes a file name");
  return value;
}

// Takes whole seconds only: 1.5 is refused because parsing stops at the point.
long TimeoutSeconds(const std::string& value) {
  long seconds = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, seconds);
  if (value.empty() || result.ec != std::errc() || result.ptr != end || seconds < 1 ||
      seconds > 3600) {
    throw UsageError("--timestamp-timeout takes seconds from 1 to 3600, not \"" + value + "\"");
  }
  return seconds;
}

// Reads three numbers with a comma after each of the first two. For 10,20.5,30 the first parse
// stops at the comma, the next starts behind it, and the third has to reach the end of the text.
// The options are written only after all three have passed, so a refused value leaves them
// unchanged.
void SealAt(const std::string& value, PdfFormOptions& options) {
  double numbers[3] = {};
  const char* at = value.data();
  const char* end = value.data() + value.size();
  for (int i = 0; i < 3; ++i) {
    const auto result = std::from_chars(at, end, numbers[i]);
    const bool last = i == 2;
    if (result.ec != std::errc() || numbers[i] < 0 || numbers[i] > 1000 ||
        (last ? result.ptr != end : result.ptr == end || *result.ptr != ',')) {
      throw UsageError("--seal-at takes X,Y,WIDTH in millimetres, not \"" + value + "\"");
    }
    at = result.ptr + (last ? 0 : 1);
  }
  // Zero is a valid position for X and Y but not a width, so it needs a test of its own.
  if (numbers[2] <= 0) throw UsageError("--seal-at: the width must be more than 0 mm");
  // A flag is needed because 0,0 is a valid place and the numbers alone cannot show that the
  // option was given.
  options.sealAt = true;
  options.sealX = numbers[0];
  options.sealY = numbers[1];
  options.sealWidth = numbers[2];
}

}  // namespace

bool TakePdfFormOption(const CommandArgument& argument, PdfFormOptions& options) {
  // Turned down before the name is looked at, so the caller can treat it as a job file.
  if (argument.positional) return false;
  const std::string& name = argument.name;
  if (name == "--pdfa") {
    options.pdfa = true;
  } else if (name == "--untagged") {
    options.untagged = true;
  } else if (name == "--password-field") {
    options.passwordField = FieldNumber(argument.value);
  } else if (name == "--passwords") {
    options.passwordsPath = FileName(name, argument.value);
  } else if (name == "--owner-password-file") {
    options.ownerPasswordPath = FileName(name, argument.value);
  } else if (name == "--sign-key") {
    options.signKeyPath = FileName(name, argument.value);
  } else if (name == "--sign-key-password-file") {
    options.signKeyPasswordPath = FileName(name, argument.value);
  } else if (name == "--seal-image") {
    options.sealImagePath = FileName(name, argument.value);
  } else if (name == "--seal-at") {
    SealAt(argument.value, options);
  } else if (name == "--seal-pages") {
    if (argument.value != "first" && argument.value != "all") {
      throw UsageError("--seal-pages takes first or all, not \"" + argument.value + "\"");
    }
    options.sealOnEveryPage = argument.value == "all";
  } else if (name == "--timestamp-url") {
    if (!IsTimestampUrl(argument.value)) {
      // The value is not repeated: a URL may carry a user and password.
      throw UsageError("--timestamp-url takes an http:// or https:// URL");
    }
    options.timestampUrl = argument.value;
  } else if (name == "--timestamp-timeout") {
    options.timestampTimeout = TimeoutSeconds(argument.value);
    // Kept apart from the value because a given 30 would look just like the default.
    options.timestampTimeoutGiven = true;
  } else {
    return false;
  }
  return true;
}

void CheckPdfFormOptions(const PdfFormOptions& options) {
  // The owner password file is tested separately because Encrypts() does not count it. Standing
  // first, this check explains the PDF/A conflict before the owner password check below can
  // complain of a missing user password.
  if (options.pdfa && (options.Encrypts() || !options.ownerPasswordPath.empty())) {
    throw UsageError(
        "--pdfa cannot be encrypted (PDF/A forbids encryption): leave out "
        "--password-field, --passwords and --owner-password-file");
  }
  // 0 stands for not given, which is unambiguous because FieldNumber accepts nothing below 2.
  if (options.passwordField > 0 && !options.passwordsPath.empty()) {
    throw UsageError("give either --password-field or --passwords, not both");
  }
  if (!options.ownerPasswordPath.empty() && !options.Encrypts()) {
    throw UsageError("--owner-password-file needs --password-field or --passwords");
  }
  if (!options.signKeyPasswordPath.empty() && options.signKeyPath.empty()) {
    throw UsageError("--sign-key-password-file needs --sign-key");
  }
  if (!options.timestampUrl.empty() && options.signKeyPath.empty()) {
    throw UsageError("--timestamp-url needs --sign-key: only a signature is time-stamped");
  }
  // Together with the check above, this means that a timeout also requires a signing key.
  if (options.timestampTimeoutGiven && options.timestampUrl.empty()) {
    throw UsageError("--timestamp-timeout needs --timestamp-url");
  }
  if ((options.sealAt || options.sealOnEveryPage) && options.sealImagePath.empty()) {
    throw UsageError("--seal-at and --seal-pages need --seal-image");
  }
}

}  // namespace billprint
