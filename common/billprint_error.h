// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one error type of billprint: every failure that ends a job (a job file
// that cannot be opened, a record with too many fields, a printer that cannot
// be reached) is thrown as a BillprintError whose message is what the user
// sees in the launcher's error box (GBK or ASCII bytes). A message operators
// see in their language is thrown by its id with its parts
// (common/message_ids.h); what() is then its English text. A broken
// invariant of the program itself is a std::logic_error instead.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/message.h"

namespace billprint {

class BillprintError : public std::runtime_error {
 public:
  // A message that is never translated.
  explicit BillprintError(const std::string& text)
      : std::runtime_error(text), message_(std::make_shared<const Message>(text)) {}
  explicit BillprintError(const char* text) : BillprintError(std::string(text)) {}
  explicit BillprintError(Message message)
      : std::runtime_error(message.English()),
        message_(std::make_shared<const Message>(std::move(message))) {}
  BillprintError(MessageId id, std::initializer_list<MessagePart> parts = {})
      : BillprintError(Message(id, parts)) {}

  // The message by its id and parts (text for one that is never translated).
  const Message& Wording() const { return *message_; }

 private:
  // Shared, so that copying the error never throws.
  std::shared_ptr<const Message> message_;
};

// The error's message: a BillprintError's by its id, any other's text.
inline Message ErrorMessage(const std::exception& error) {
  if (const auto* said = dynamic_cast<const BillprintError*>(&error)) return said->Wording();
  return Message(error.what());
}

}  // namespace billprint
