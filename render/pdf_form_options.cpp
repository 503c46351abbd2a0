// SPDX-License-Identifier: Apache-2.0
#include "render/pdf_form_options.h"

#include <charconv>

namespace billprint {

namespace {

constexpr int kMaxHeaderField = 4096;  // a header line holds at most 4096 bytes

int FieldNumber(const std::string& value) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, number);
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

}  // namespace

bool TakePdfFormOption(const CommandArgument& argument, PdfFormOptions& options) {
  if (argument.positional) return false;
  const std::string& name = argument.name;
  if (name == "--pdfa") {
    options.pdfa = true;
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
  } else {
    return false;
  }
  return true;
}

void CheckPdfFormOptions(const PdfFormOptions& options) {
  if (options.pdfa && (options.Encrypts() || !options.ownerPasswordPath.empty())) {
    throw UsageError(
        "--pdfa cannot be encrypted (PDF/A forbids encryption): leave out "
        "--password-field, --passwords and --owner-password-file");
  }
  if (options.passwordField > 0 && !options.passwordsPath.empty()) {
    throw UsageError("give either --password-field or --passwords, not both");
  }
  if (!options.ownerPasswordPath.empty() && !options.Encrypts()) {
    throw UsageError("--owner-password-file needs --password-field or --passwords");
  }
  if (!options.signKeyPasswordPath.empty() && options.signKeyPath.empty()) {
    throw UsageError("--sign-key-password-file needs --sign-key");
  }
}

}  // namespace billprint
