// SPDX-License-Identifier: Apache-2.0
#include "common/error_message.h"

#include <cstddef>

#include "common/gbk_bytes.h"

namespace billprint {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (message.empty()) return text;

  // Walk the characters to find where the last one starts: a lead byte always
  // takes the byte after it, so a double-byte character sorts after "." by its lead byte.
  std::size_t last = 0;
  for (std::size_t i = 0; i < message.size();) {
    last = i;
    i += GbkCharLength(message, i);
  }
  if (static_cast<unsigned char>(message[last]) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

}  // namespace billprint
