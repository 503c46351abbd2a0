// SPDX-License-Identifier: Apache-2.0
#pragma once
// Finding and splitting the header record (record-type character "1").
#include <functional>
#include <string_view>

namespace billprint {

// Called with (field number, value) for every numbered field, in record order.
using HeaderFieldRule = std::function<void(int number, std::string_view value)>;
// Called with the last-field value (the record's final field).
using LastFieldRule = std::function<void(std::string_view value)>;

// Splits a header line into numbered, trimmed, unquoted fields and its
// last-field value. lastField may be empty (the layout has no last-field rule).
void SplitHeaderFields(std::string_view line, std::string_view delimiter, std::string_view quote,
                       const HeaderFieldRule& field, const LastFieldRule& lastField);

}  // namespace billprint
