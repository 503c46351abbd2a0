// SPDX-License-Identifier: Apache-2.0
#include "job/error_text.h"

#include <new>

#include "common/gbk_codec.h"
#include "job/job_lines.h"
#include "statement/statement_data.h"

namespace billprint {

// Turns a caught exception into text: JobErrorText puts the record's place first when the error is
// a RecordLoadError, and the other two functions build on it, one for a translatable message and
// one for UTF-8 output.
std::string JobErrorText(const std::exception& error) {
  if (const auto* load = dynamic_cast<const RecordLoadError*>(&error)) {
    return load->Place() + " (" + error.what() + ")";
  }
  return error.what();
}

Message JobErrorMessage(const std::exception& error) {
  if (dynamic_cast<const RecordLoadError*>(&error) != nullptr) return Message(JobErrorText(error));
  return ErrorMessage(error);
}

std::string ErrorTextUtf8(const std::exception& error) {
  // Tested before anything else because the wording of bad_alloc's own what() is left to the
  // standard library.
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  std::string text = GbkToUtf8(JobErrorText(error));
  if (const auto* open = dynamic_cast<const FileOpenError*>(&error)) {
    text += ": ";
    text += open->Reason().English();
  }
  return text;
}

}  // namespace billprint
