// SPDX-License-Identifier: Apache-2.0
#pragma once
// Scanning a job line's bytes for text the statement cannot show: bytes that
// are not GBK (code page 936), and lines written in UTF-8 instead.
#include <cstddef>
#include <optional>
#include <string_view>

namespace billprint {

// 1-based position of the first byte that does not start a GBK character
// (what drawing would show as U+FFFD); nullopt when every byte is GBK.
std::optional<std::size_t> FirstNonGbkByte(std::string_view text);

// Whether the text is valid UTF-8 holding at least two multi-byte characters
// of three or more bytes: GBK Chinese text almost never is, UTF-8 Chinese
// text always is.
bool LooksLikeUtf8Chinese(std::string_view text);

}  // namespace billprint
