// SPDX-License-Identifier: Apache-2.0
#pragma once
// A message as billprint words it: text as it is (a path, a printer's name,
// the print server's own words, a message that is never translated), or a
// message id (common/message_ids.h) with its parts, each part a message in
// its turn (a reason with an id of its own is translated too). Text is GBK
// or ASCII bytes.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/message_ids.h"

namespace billprint {

class MessagePart;

class Message {
 public:
  Message() = default;
  explicit Message(std::string text) : text_(std::move(text)) {}
  // Implicit from an id alone: a message without parts.
  Message(MessageId id, std::initializer_list<MessagePart> parts = {});

  // Empty for text.
  const std::optional<MessageId>& Id() const { return id_; }
  const std::vector<Message>& Parts() const { return parts_; }
  // The English text: the text itself, or the id's English wording with
  // each %n replaced by part n's English text (in one pass: a part that
  // holds "%2" stays as it is).
  std::string English() const;
  bool Empty() const { return !id_ && text_.empty(); }

 private:
  std::optional<MessageId> id_;
  std::string text_;
  std::vector<Message> parts_;
};

// A part of a message as the throw site has it: text, a number or a message.
class MessagePart {
 public:
  MessagePart(const char* text) : message_(std::string(text)) {}
  MessagePart(std::string text) : message_(std::move(text)) {}
  MessagePart(int number) : message_(std::to_string(number)) {}
  MessagePart(MessageId id) : message_(id) {}
  MessagePart(Message message) : message_(std::move(message)) {}
  const Message& Get() const { return message_; }

 private:
  Message message_;
};

// wording with each %1 … %9 replaced by parts[n - 1] in one pass; a %n
// without its part stays.
std::string FillWording(std::string_view wording, const std::vector<std::string>& parts);

// The system's reason for errno error, as strerror words it: by its id when
// the table has one and it reads as the table's English, so that operators
// see it translated; else the text itself.
Message SystemReason(int error);

}  // namespace billprint
