// SPDX-License-Identifier: Apache-2.0
#include "job/error_text.h"

#include <new>

#include "common/gbk_codec.h"
#include "job/job_lines.h"

namespace billprint {

std::string ErrorTextUtf8(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  std::string text = GbkToUtf8(error.what());
  if (const auto* open = dynamic_cast<const FileOpenError*>(&error)) {
    text += ": ";
    text += open->Reason();
  }
  return text;
}

}  // namespace billprint
