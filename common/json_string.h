// SPDX-License-Identifier: Apache-2.0
#pragma once
// JSON string literals, for the page list's JSON and the programs' JSON lines.
#include <string>
#include <string_view>

namespace billprint {

// Appends text as a quoted JSON string: '"', '\\' and bytes below 0x20 are
// escaped; valid UTF-8 passes through; a byte that is not part of valid UTF-8
// (a file name in another encoding) becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Whether every byte of text belongs to a valid UTF-8 sequence (no overlong
// forms, no surrogates), so that AppendJsonString keeps it exactly.
bool IsValidUtf8(std::string_view text);

}  // namespace billprint
