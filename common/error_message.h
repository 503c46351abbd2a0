// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text of the launcher's error box: the error's message with a full stop
// appended when its last character sorts after the full stop.
#include <string>
#include <string_view>

namespace billprint {

// The application title, caption of the error box (GBK).
inline constexpr std::string_view kApplicationTitle =
    "\xD7\xD4\xD6\xFA\xB4\xF2\xD3\xA1";  // 自助打印

// message and result are GBK.
std::string ErrorBoxText(std::string_view message);

}  // namespace billprint
