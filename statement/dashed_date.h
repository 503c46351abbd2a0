// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <string>
#include <string_view>

namespace billprint {

// "yyyymmdd" -> "yyyy-mm-dd": bytes 1-4, "-", bytes 5-6, "-", bytes 7-8;
// bytes past the end of a shorter text are simply absent.
std::string FormatDashedDate(std::string_view text);

}  // namespace billprint
