// SPDX-License-Identifier: Apache-2.0
#include "common/message.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace billprint {

Message::Message(MessageId id, std::initializer_list<MessagePart> parts) : id_(id) {
  parts_.reserve(parts.size());
  // The parts are copied, because the initializer list's elements are gone once the constructing
  // expression ends.
  for (const MessagePart& part : parts) parts_.push_back(part.Get());
}

std::string Message::English() const {
  if (!id_) return text_;
  std::vector<std::string> parts;
  parts.reserve(parts_.size());
  // Parts are worded first, depth first, so a reason with parts of its own is complete before it
  // goes into this wording.
  for (const Message& part : parts_) parts.push_back(part.English());
  return FillWording(WordingOf(*id_).english, parts);
}

std::string FillWording(std::string_view wording, const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < wording.size(); ++i) {
    if (wording[i] == '%' && i + 1 < wording.size() && wording[i + 1] >= '1' &&
        wording[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(wording[i + 1] - '1');
      // When the part is missing, the percent sign is copied below and its digit on the next turn:
      // "%3" with two parts stays "%3".
      if (n < parts.size()) {
        text += parts[n];
        ++i;
        continue;
      }
    }
    text += wording[i];
  }
  return text;
}

Message SystemReason(int error) {
  struct Known {
    int error;
    MessageId id;
  };
  static constexpr Known kKnown[] = {
      {ENOENT, MessageId::NoSuchFile},   {EACCES, MessageId::PermissionDenied},
      {ENOSPC, MessageId::NoSpaceLeft},  {EROFS, MessageId::ReadOnlyFileSystem},
      {EFBIG, MessageId::FileTooLarge},  {EDQUOT, MessageId::DiskQuotaExceeded},
      {EISDIR, MessageId::IsADirectory}, {ELOOP, MessageId::TooManySymbolicLinks},
  };
  std::string text = std::strerror(error);
  for (const Known& known : kKnown) {
    // strerror follows the process's locale. Where its text differs from the table's English, the
    // id is not used and the system's own words are kept.
    if (known.error == error && WordingOf(known.id).english == text) return Message(known.id);
  }
  return Message(std::move(text));
}

}  // namespace billprint
